// Types of media.mjs for the page's TypeScript tests that reuse its clips.
export declare const PICTURES: Readonly<Record<string, string>>;
export declare function chime(seconds: number, baseHz: number): Buffer;
