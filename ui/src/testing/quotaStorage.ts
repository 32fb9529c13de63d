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
    this.keyList = undefined;
    this.data.clear();
  }
  getItem(k: string) {
    return this.data.get(k) ?? null;
  }
  key(i: number) {
    if (this.keyList?.map !== this.data || this.keyList.keys.length !== this.data.size) this.keyList = { map: this.data, keys: [...this.data.keys()] };
    return this.keyList.keys[i] ?? null;
  }
  // The keys in order, for key(i); dropped by every change of the key set.
  private keyList: { map: Map<string, string>; keys: string[] } | undefined;
  removeItem(k: string) {
    this.keyList = undefined;
    this.data.delete(k);
  }
  // The bytes of each value last counted, so that a large storage is not read again on every write.
  private counted = new Map<string, { value: string; bytes: number }>();

  /** Bytes the stored keys take, leaving out one key. */
  used(except?: string): number {
    let used = 0;
    for (const [key, value] of this.data) {
      if (key === except) continue;
      let known = this.counted.get(key);
      if (known?.value !== value) {
        known = { value, bytes: bytesOf(value) };
        this.counted.set(key, known);
      }
      used += bytesOf(key) + known.bytes;
    }
    return used;
  }
  /** Lets nothing more in: the quota becomes what is stored now. */
  fill(): void {
    this.quota = this.used();
  }
  setItem(k: string, v: string) {
    if (this.broken) throw new DOMException("storage gone", "InvalidStateError");
    if (this.used(k) + bytesOf(k) + bytesOf(v) > this.quota) throw new DOMException("quota", "QuotaExceededError");
    if (!this.data.has(k)) this.keyList = undefined;
    this.data.set(k, v);
  }
}

function bytesOf(text: string): number {
  return /[^\u0000-\u00ff]/.test(text) ? text.length * 2 : text.length;
}
