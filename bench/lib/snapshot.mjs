// A static copy of a screen as the application painted it, for the bare
// window to paint: its document, attributes and every rule of its style
// sheets (fonts read from ui/dist), no script. The bare window painting it
// is the floor of reaching that screen: WebKit's own start-up, parse,
// style, layout and paint of it, with none of the page's work.
import { writeFileSync } from "node:fs";
import path from "node:path";

const SNAPSHOT_SCRIPT = `
  const done = arguments[arguments.length - 1];
  const attrs = (el) => [...el.attributes].map((a) => a.name + '="' + a.value.replace(/&/g, "&amp;").replace(/"/g, "&quot;") + '"').join(" ");
  let css = "";
  for (const sheet of document.styleSheets) {
    try { css += [...sheet.cssRules].map((r) => r.cssText).join("\\n") + "\\n"; } catch (e) {}
  }
  const body = document.body.cloneNode(true);
  body.querySelectorAll("script").forEach((s) => s.remove());
  done({ html: attrs(document.documentElement), body: attrs(body), css, content: body.innerHTML });
`;

// The bare window's own probe: its first message, then "painted" after the next frame.
const PROBE = `<script>
  window.webkit.messageHandlers.probe.postMessage("first-command");
  requestAnimationFrame(() => {
    const ch = new MessageChannel();
    ch.port1.onmessage = () => window.webkit.messageHandlers.probe.postMessage("painted");
    ch.port2.postMessage(0);
  });
</script>`;

/** Writes the screen the application (a `launchStamped` handle) shows now to `file`. */
export async function writeSnapshot(app, file) {
  const snap = await app.execAsync(SNAPSHOT_SCRIPT);
  const dist = path.resolve("ui/dist");
  const css = snap.css.replace(/url\(\s*(["']?)(?:zorvik:\/\/localhost)?\/(assets\/[^"')]+)\1\s*\)/g,
    (_m, _q, asset) => `url("file://${dist}/${asset}")`);
  writeFileSync(file, `<!doctype html><html ${snap.html}><head><meta charset="utf-8"><style>${css}</style></head>` +
    `<body ${snap.body}>${snap.content}${PROBE}</body></html>`);
  return file;
}
