// Serves the editor's front-end folder over HTTP on 127.0.0.1 so that the page runs in a real
// browser engine exactly as it is stored, plus a few test-only routes.
import http from "node:http";
import { readFile } from "node:fs/promises";
import path from "node:path";
import { fileURLToPath } from "node:url";

export const FRONT_END_DIR = fileURLToPath(new URL("../../../src/", import.meta.url));

const CONTENT_TYPES = {
  ".html": "text/html; charset=utf-8",
  ".css": "text/css; charset=utf-8",
  ".js": "text/javascript; charset=utf-8",
  ".svg": "image/svg+xml",
};

function contentTypeOf(filePath) {
  return CONTENT_TYPES[path.extname(filePath)] ?? "application/octet-stream";
}

// `extraRoutes` maps a URL path to { body, contentType } or to a function returning a Promise of it.
export async function startStaticServer(extraRoutes = {}) {
  const server = http.createServer(async (request, response) => {
    const urlPath = decodeURIComponent(new URL(request.url, "http://127.0.0.1").pathname);
    try {
      const route = extraRoutes[urlPath];
      if (route) {
        const { body, contentType } = typeof route === "function" ? await route() : route;
        response.writeHead(200, { "Content-Type": contentType });
        response.end(body);
        return;
      }
      const relativePath = urlPath === "/" ? "index.html" : urlPath.slice(1);
      const filePath = path.resolve(FRONT_END_DIR, relativePath);
      if (!filePath.startsWith(FRONT_END_DIR)) {
        response.writeHead(403).end();
        return;
      }
      const body = await readFile(filePath);
      response.writeHead(200, { "Content-Type": contentTypeOf(filePath) });
      response.end(body);
    } catch (error) {
      response.writeHead(error.code === "ENOENT" ? 404 : 500, { "Content-Type": "text/plain" });
      response.end(String(error));
    }
  });

  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  const { port } = server.address();
  return {
    origin: `http://127.0.0.1:${port}`,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}
