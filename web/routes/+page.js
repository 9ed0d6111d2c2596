import { error } from '@sveltejs/kit';

// The host answers a path it has no page for with this route's bootstrap page, which holds the
// main page prerendered: the router would take that markup over at any path. Elsewhere than at
// "/" the page is the one of a path that matches no route.
export function load({ url }) {
  if (url.pathname !== '/') error(404, 'Not Found');
}
