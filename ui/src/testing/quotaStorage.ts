// Local storage for unit tests that refuses writes as the web view's does:
// one byte quota for every key together (a string with any character above
// U+00FF counted two bytes a character, as the web view holds it), or a
// failure of another kind (storage gone). Both can be changed between writes.
export class QuotaStorage implements Storage {
  data = new Map<string, string>();
  /** Bytes for all keys together. */
  quota = Infinity;
  /** Refuses every write with a failure that is not about room. */
  broken = false;

  get length() {
    return this.data.size;
  }
  clear() {
    this.data.clear();
  }
  getItem(k: string) {
    return this.data.get(k) ?? null;
  }
  key(i: number) {
    return [...this.data.keys()][i] ?? null;
  }
  removeItem(k: string) {
    this.data.delete(k);
  }
  /** Bytes the stored keys take, leaving out one key. */
  used(except?: string): number {
    let used = 0;
    for (const [key, value] of this.data) if (key !== except) used += bytesOf(key) + bytesOf(value);
    return used;
  }
  /** Lets nothing more in: the quota becomes what is stored now. */
  fill(): void {
    this.quota = this.used();
  }
  setItem(k: string, v: string) {
    if (this.broken) throw new DOMException("storage gone", "InvalidStateError");
    if (this.used(k) + bytesOf(k) + bytesOf(v) > this.quota) throw new DOMException("quota", "QuotaExceededError");
    this.data.set(k, v);
  }
}

function bytesOf(text: string): number {
  return /[^\u0000-\u00ff]/.test(text) ? text.length * 2 : text.length;
}
