// Shared set-up for the page tests.

// jsdom lays nothing out, so it has no ResizeObserver. Sizes never change here: a stand-in that
// never calls back is what a real one would do after its first call.
globalThis.ResizeObserver ??= class {
  observe() {}
  unobserve() {}
  disconnect() {}
};
