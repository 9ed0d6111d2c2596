// The built pages served at http://127.0.0.1 on a free port, each path answered as the host's
// asset table answers it: the path, then the path with ".html", then its folder's index.html,
// then the root's.
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { extname, join } from 'node:path';

export const BUILT = process.env.ZELO_WEB_OUT ?? new URL('../../../build/web', import.meta.url).pathname;
const TYPES = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.json': 'application/json',
  '.png': 'image/png', '.ico': 'image/x-icon', '.svg': 'image/svg+xml', '.woff2': 'font/woff2', '.woff': 'font/woff' };

function builtFile(pathname) {
  const path = decodeURIComponent(pathname).replace(/\/$/, '');
  const isFile = (file) => existsSync(file) && statSync(file).isFile();
  return [path, `${path}.html`, `${path}/index.html`, '/index.html'].map((p) => join(BUILT, p)).find(isFile);
}

/** Resolves with the origin, "http://127.0.0.1:PORT", and a function that stops serving. */
export function serveBuilt() {
  const server = createServer((request, response) => {
    const file = builtFile(new URL(request.url, 'http://127.0.0.1').pathname);
    if (!file) return response.writeHead(404).end();
    response.writeHead(200, { 'Content-Type': TYPES[extname(file)] ?? 'application/octet-stream' });
    response.end(readFileSync(file));
  });
  return new Promise((resolve) => {
    server.listen(0, '127.0.0.1', () =>
      resolve({ origin: `http://127.0.0.1:${server.address().port}`, stop: () => new Promise((r) => server.close(r)) }));
  });
}
