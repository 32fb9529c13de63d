// The bundled Noto Sans JP faces, loaded only where the system lacks Noto
// Sans CJK JP (fonts-noto-cjk), which every font stack names first: the
// bundled faces are cut from it, so the page looks the same either way, and
// a system with the font never parses or matches the bundled ones.
import "@fontsource/noto-sans-jp/400.css";
import "@fontsource/noto-sans-jp/700.css";
