// Compact rows for short choice questions: [ja, zh, [[ja, zh] x n], correct, zh reason, ja reason].
import { choice } from "../lib.mjs";

export function rows(prefix, list, extra = () => ({})) {
  return list.map(([ja, zh, options, correct, whyZh, whyJa], i) =>
    choice({
      id: `${prefix}${String(i + 1).padStart(3, "0")}`,
      ja, zh, options, correct,
      why: { zh: whyZh, ja: whyJa },
      ...extra(i),
    }),
  );
}
