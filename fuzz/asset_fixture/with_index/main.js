document.getElementById("editor").textContent = "本文";
