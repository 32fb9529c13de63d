// A fake shell handle for unit tests under jsdom: installs
// window.__ZORVIK_SHELL__ with the real handle's contract, records every call,
// answers from per-command handlers (a thrown string or Error rejects with
// that plain text) and delivers events to the page's listeners.
//
//   const shell = installFakeShell({ get_pack_state: () => ({ installedPacks: {}, availableUpdates: [] }) });
//   ...; expect(shell.calls).toEqual([{ name: "get_pack_state", args: undefined }]);
//   shell.emit("pack-download-progress", { categoryId: "crop", ... });
//   shell.uninstall();   // or removeFakeShell() in afterEach
import type { ShellEvent, ShellHandle } from "../bridge/backendBridge";

export type FakeHandler = (args: unknown) => unknown;

export interface FakeShell {
  calls: { name: string; args: unknown }[];
  /** Open subscriptions by id. */
  listeners: Map<number, { event: string; handler: (e: ShellEvent) => void }>;
  unlistened: number[];
  handle(name: string, handler: FakeHandler): void;
  emit(event: string, payload: unknown): void;
  /** Names of the events with an open subscription. */
  listening(): string[];
  uninstall(): void;
  handleObject: ShellHandle;
}

export function installFakeShell(handlers: Record<string, FakeHandler> = {}): FakeShell {
  const table = new Map(Object.entries(handlers));
  let nextId = 1;
  const fake: FakeShell = {
    calls: [],
    listeners: new Map(),
    unlistened: [],
    handle(name, handler) {
      table.set(name, handler);
    },
    emit(event, payload) {
      for (const l of Array.from(fake.listeners.values())) if (l.event === event) l.handler({ event, payload });
    },
    listening() {
      return Array.from(fake.listeners.values()).map((l) => l.event);
    },
    uninstall() {
      if (window.__ZORVIK_SHELL__ === fake.handleObject) delete window.__ZORVIK_SHELL__;
    },
    handleObject: {
      async invoke(name: string, args?: unknown) {
        fake.calls.push({ name, args });
        const handler = table.get(name);
        if (!handler) return null;
        try {
          return (await handler(args)) ?? null;
        } catch (err) {
          throw typeof err === "string" ? err : err instanceof Error ? err.message : String(err);
        }
      },
      async listen(event: string, handler: (e: ShellEvent) => void) {
        const id = nextId++;
        fake.listeners.set(id, { event, handler });
        return id;
      },
      async unlisten(id: number) {
        fake.unlistened.push(id);
        fake.listeners.delete(id);
      },
    },
  };
  window.__ZORVIK_SHELL__ = fake.handleObject;
  return fake;
}

export function removeFakeShell(): void {
  delete window.__ZORVIK_SHELL__;
}

/** Sets navigator.userAgent for the rest of the test (jsdom). */
export function setUserAgent(ua: string): () => void {
  const previous = Object.getOwnPropertyDescriptor(window.navigator, "userAgent");
  Object.defineProperty(window.navigator, "userAgent", { value: ua, configurable: true });
  return () => {
    if (previous) Object.defineProperty(window.navigator, "userAgent", previous);
    else delete (window.navigator as unknown as Record<string, unknown>).userAgent;
  };
}
