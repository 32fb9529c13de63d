// Pictures of the questions around the one on screen are decoded ahead, so
// moving on shows them at once: one question before to three after in the
// section, and the first two of the next section near a section's end. The
// cache keeps the 36 most recently wanted pictures.
import type { Paper, Question } from "../bank/types";

export const IMAGE_CACHE_LIMIT = 36;

function pictures(q: Question): string[] {
  const stem = q.stemImages?.length ? q.stemImages : q.image ? [q.image] : [];
  return [...stem, ...(q.optionImages ?? []).flat()];
}

/** The pictures to have ready at a position, nearest first. */
export function nearbyImageUrls(paper: Pick<Paper, "sections">, sec: number, qi: number): string[] {
  const section = paper.sections[sec];
  if (!section) return [];
  const near = section.questions.slice(Math.max(0, qi - 1), qi + 4);
  const count = section.questions.length;
  const next = qi >= count - 2 ? (paper.sections[sec + 1]?.questions.slice(0, 2) ?? []) : [];
  return [...new Set([...near, ...next].flatMap(pictures))];
}

/** Least recently wanted entries go first once the cache is full. */
export class ImageCache<T> {
  private readonly entries = new Map<string, T>();
  constructor(
    private readonly load: (url: string) => T,
    private readonly limit = IMAGE_CACHE_LIMIT,
  ) {}

  want(url: string): void {
    const held = this.entries.get(url);
    this.entries.delete(url);
    this.entries.set(url, held ?? this.load(url));
    while (this.entries.size > this.limit) {
      const oldest = this.entries.keys().next().value as string;
      this.entries.delete(oldest);
    }
  }

  urls(): string[] {
    return [...this.entries.keys()];
  }
}
