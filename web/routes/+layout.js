// The build prerenders the main page with the view state's defaults, so that the web view lays
// it out from the bootstrap page while the modules load (see lib/first-look.js); the page's script
// then takes the markup over.
export const prerender = true;
export const ssr = true;
