// Types of pdf.mjs for the page's TypeScript tests.
export interface PdfText {
  x: number;
  y: number;
  size: number;
  text: string;
}
export declare function makePdf(pages: readonly (readonly PdfText[])[]): Buffer;
