// The product mark: black upper half with "岚途", white lower half with "ZORVIK".
export function BrandLogo({ height = 84 }: { height?: number }) {
  const width = (height * 228) / 84;
  return (
    <svg className="zv-logo" role="img" aria-label="岚途 ZORVIK" width={width} height={height} viewBox="0 0 228 84">
      <rect x="0" y="0" width="228" height="84" rx="6" fill="#ffffff" />
      <path d="M6 0h216a6 6 0 0 1 6 6v36H0V6a6 6 0 0 1 6-6z" fill="#111111" />
      <rect x="0.5" y="0.5" width="227" height="83" rx="5.5" fill="none" stroke="#111111" />
      <text x="114" y="31" textAnchor="middle" fill="#ffffff" fontSize="27" fontWeight="700" letterSpacing="8" fontFamily="'Noto Sans CJK JP', 'Noto Sans JP', sans-serif">
        岚途
      </text>
      <text x="114" y="72" textAnchor="middle" fill="#111111" fontSize="25" fontWeight="700" letterSpacing="7" fontFamily="'Open Sans', sans-serif">
        ZORVIK
      </text>
    </svg>
  );
}
