// Runs at the start of every document of the top frame, before the page's own scripts, and tells
// the window that a document started; the window tells the loads it committed from the rest.
window.webkit.messageHandlers.dazivDocumentStarted.postMessage(null);
