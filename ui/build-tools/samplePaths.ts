// Where the page-only preview finds a /zv-banks/ path in samples/, the way
// the application finds it in installed packs: the bank code is a category
// (its pack folder) or an area such as "agri" or "kaigo" (the pack folders
// of its categories, in order); the listening manifests and tracks of the
// two textbooks with audio come from samples/public-assets/textbook-audio/.
import { existsSync, readFileSync, statSync } from "node:fs";
import { join, normalize, sep } from "node:path";

interface ExamTable {
  groups: Record<string, string[]>;
  categories: { categoryId: string; examId: string }[];
}

function isFileUnder(root: string, rel: string): string | undefined {
  const file = normalize(join(root, rel));
  if (!file.startsWith(root + sep)) return undefined;
  try {
    return statSync(file).isFile() ? file : undefined;
  } catch {
    return undefined;
  }
}

function textbookAudioSource(bank: string, rel: string): string | undefined {
  if (bank === "jft-basic" && (rel === "irodori-audio/manifest.json" || (rel.startsWith("irodori-audio/") && /\.mp3$/i.test(rel)))) return "jft-basic";
  if (["agri", "crop", "livestock"].includes(bank)) {
    if (rel === "textbooks/agri-listening-manifest.json" || (rel.startsWith("textbooks/audio/") && /\.(mp3|m4a)$/i.test(rel))) return "agri";
  }
  return undefined;
}

/** Resolver of "<bank>/<path>" (the part after /zv-banks/) to a file of samples/. */
export function samplePathResolver(samplesDir: string, examTablePath: string): (path: string) => string | undefined {
  const table = JSON.parse(readFileSync(examTablePath, "utf8")) as ExamTable;
  const categoryOfExam = new Map(table.categories.map((c) => [c.examId, c.categoryId]));
  const packs = join(samplesDir, "packs");
  const audio = join(samplesDir, "public-assets", "textbook-audio");
  return (path) => {
    const slash = path.indexOf("/");
    if (slash <= 0) return undefined;
    const bank = path.slice(0, slash);
    const rel = path.slice(slash + 1);
    const folders = [bank, ...(table.groups[bank] ?? []).map((exam) => categoryOfExam.get(exam) ?? "")].filter((f) => f !== "" && !f.includes(".."));
    for (const folder of folders) {
      const dir = join(packs, folder);
      if (!existsSync(dir)) continue;
      const file = isFileUnder(dir, rel);
      if (file) return file;
    }
    const source = textbookAudioSource(bank, rel);
    return source ? isFileUnder(join(audio, source), rel) : undefined;
  };
}
