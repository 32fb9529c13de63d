// The progress record is written as ASCII made into a new string from its
// bytes, so that the web view keeps it in 8-bit form and counts it one byte a
// character against the origin's 5 MB local-storage quota, even when the
// record held Chinese titles before they were escaped.
import assert from "node:assert/strict";
import { test } from "node:test";

import { startApp } from "./lib/harness.mjs";

test("a 4-million-character record with escaped Chinese titles fits the quota", async (t) => {
  const app = await startApp(t);
  const result = await app.exec(`
    const escape = (json) => json.replace(/[^\\x00-\\x7f]/g, (c) => "\\\\u" + c.charCodeAt(0).toString(16).padStart(4, "0"));
    const narrow = (text) => new TextDecoder().decode(new TextEncoder().encode(text));
    const json = JSON.stringify({ title: "介护技能 第1套 模拟考试", pad: "a".repeat(4000000) });
    const stores = (text) => {
      try {
        localStorage.setItem("zv-quota-probe", text);
        return localStorage.getItem("zv-quota-probe") === text;
      } catch (e) {
        return false;
      } finally {
        localStorage.removeItem("zv-quota-probe");
      }
    };
    const escaped = escape(json);
    return { ascii: !/[^\\x00-\\x7f]/.test(escaped), escapedOnly: stores(escaped), narrowed: stores(narrow(escaped)) };
  `);
  assert.equal(result.ascii, true);
  assert.equal(result.narrowed, true);
  t.diagnostic(`the escaped text alone ${result.escapedOnly ? "fits" : "is refused (kept 16-bit)"}`);
});
