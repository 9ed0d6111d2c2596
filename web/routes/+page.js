import { error } from '@sveltejs/kit';
import { handleError } from '../hooks.client.js';

// The host answers a path it has no page for with this route's bootstrap page, which holds the
// main page prerendered: the router would take that markup over at any path. Elsewhere than at
// "/" the page is the one of a path that matches no route, and the error goes to the console
// through the error hook as the router's own not-found error does.
export function load({ url }) {
  if (url.pathname === '/') return;
  handleError({ error: new Error(`Not found: ${url.pathname}`) });
  error(404, 'Not Found');
}
