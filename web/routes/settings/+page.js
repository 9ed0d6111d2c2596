// The settings page is opened from the main page; its bootstrap page carries no markup of it.
export const ssr = false;
