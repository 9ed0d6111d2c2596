import staticAdapter from '@sveltejs/adapter-static';

// The CMake build points this at its own output folder; a plain `npm run build` writes to ./build.
const out = process.env.ZELO_WEB_OUT ?? 'build';

// The back end the pages are built for (the CMake build says which), which picks the font
// families they name: those its platform has (lib/fonts/).
const platform = process.env.ZELO_WEB_PLATFORM ?? 'linux';
if (!['linux', 'windows'].includes(platform)) {
  throw new Error(`ZELO_WEB_PLATFORM is "${platform}": the pages are built for "linux" or "windows"`);
}

/** @type {import('@sveltejs/kit').Config} */
export default {
  kit: {
    // One bootstrap page per route: index.html with the main page prerendered, settings.html
    // without markup (routes/settings/+page.js).
    adapter: staticAdapter({ pages: out, assets: out, strict: true }),
    // The host answers every path it has no page for with index.html: its modules are named from
    // the root, not from the path it was loaded at.
    paths: { relative: false },
    alias: { '$platform/fonts.css': `lib/fonts/${platform}.css` },
    files: {
      lib: 'lib',
      routes: 'routes',
      assets: 'static',
      appTemplate: 'app.html',
      hooks: { client: 'hooks.client', server: 'hooks.server', universal: 'hooks' }
    },
    // The type check covers the pages and the build's own scripts. The tests are left out: they
    // reach into the DOM with queries that are null when the page is wrong, and a test fails then.
    typescript: {
      config(tsconfig) {
        tsconfig.include = tsconfig.include.filter((path) => !path.startsWith('../tests/'));
        tsconfig.include.push('../*.js');
      }
    },
    // A fixed version keeps two builds of the same source byte for byte the same.
    version: { name: '1691767088893' }
  }
};
