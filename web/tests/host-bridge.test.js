import { afterEach, describe, expect, it, vi } from 'vitest';
import { callHost, hideWindow } from '../lib/host-bridge.js';

describe('callHost', () => {
  afterEach(() => {
    delete globalThis.__ZELO__;
  });

  it('passes the command and arguments to the host and settles as the host answers', async () => {
    const invoke = vi.fn((cmd) => (cmd === 'show_window' ? Promise.resolve(null) : Promise.reject(`command ${cmd} not found`)));
    globalThis.__ZELO__ = { invoke, label: 'main' };
    await expect(callHost('show_window')).resolves.toBeNull();
    await expect(callHost('nope', { a: 1 })).rejects.toBe('command nope not found');
    expect(invoke).toHaveBeenLastCalledWith('nope', { a: 1 });
  });

  it('hides the window of its own label', async () => {
    const invoke = vi.fn(() => Promise.resolve(null));
    globalThis.__ZELO__ = { invoke, label: 'main' };
    await hideWindow();
    expect(invoke).toHaveBeenCalledWith('plugin:window|hide', { label: 'main' });
  });

  it('rejects with a clear text outside the host', async () => {
    await expect(callHost('show_window')).rejects.toBe('the host bridge is not available');
  });
});
