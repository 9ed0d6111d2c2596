// Every page is rendered in the web view; the build only writes the bootstrap page.
export const prerender = true;
export const ssr = false;
