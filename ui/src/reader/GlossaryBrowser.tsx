// A companion book as a searchable term list: a search field, a category
// drop-down when the book has categories, and one card per matching entry.
import { useMemo, useState } from "react";
import { uiText } from "../locale/uiText";
import { OptionSelect } from "../shell/OptionSelect";
import { filterGlossary, glossaryCategories, localized, type CompanionBook, type GlossaryPair } from "./glossary";

export interface GlossaryBrowserProps {
  book: CompanionBook;
  locale: string;
  tone?: "blue" | "green";
  onPlayAudio?: (path: string) => void;
}

function PairList({ title, items, locale }: { title: string; items: readonly GlossaryPair[] | undefined; locale: string }) {
  if (!items || items.length === 0) return null;
  return (
    <div className="zv-gloss-list">
      <h4>{title}</h4>
      <ul>
        {items.map((item, i) => (
          <li key={i}>
            <span lang="ja">{localized(item.text, locale)}</span>
            <span className="zv-gloss-sub">{localized(item.meaning, locale)}</span>
          </li>
        ))}
      </ul>
    </div>
  );
}

export function GlossaryBrowser({ book, locale, tone = "blue", onPlayAudio }: GlossaryBrowserProps) {
  const texts = uiText(locale);
  const [query, setQuery] = useState("");
  const [category, setCategory] = useState("all");
  const categories = useMemo(() => glossaryCategories(book, locale), [book, locale]);
  const entries = useMemo(() => filterGlossary(book, locale, query, category), [book, locale, query, category]);
  const options = [{ value: "all", label: texts.all }, ...categories.map((c) => ({ value: c.id, label: c.label }))];
  const current = categories.some((c) => c.id === category) ? category : "all";

  return (
    <div className="zv-gloss">
      <div className="zv-gloss-tools">
        <input
          type="search"
          className="zv-gloss-search"
          value={query}
          placeholder={texts.search}
          aria-label={texts.search}
          onChange={(e) => setQuery(e.target.value)}
        />
        {categories.length > 0 ? (
          <div className="zv-gloss-category">
            <OptionSelect options={options} value={current} onChange={setCategory} tone={tone} maxListHeight={216} ariaLabel={texts.categories} compact />
          </div>
        ) : null}
      </div>
      {entries.length === 0 ? (
        <p className="zv-gloss-empty" role="status">
          {texts.emptyFilter}
        </p>
      ) : (
        <div className="zv-gloss-entries">
          {entries.map((entry) => {
            const reading = localized(entry.reading, locale);
            return (
              <article key={entry.id} className="zv-gloss-entry">
                <header>
                  <h3 lang="ja">
                    {reading ? (
                      <ruby>
                        {localized(entry.term, locale)}
                        <rt>{reading}</rt>
                      </ruby>
                    ) : (
                      localized(entry.term, locale)
                    )}
                  </h3>
                  {entry.audio && onPlayAudio ? (
                    <button type="button" className={`zv-btn zv-btn-${tone} zv-btn-small`} onClick={() => onPlayAudio(entry.audio!)}>
                      {texts.play}
                    </button>
                  ) : null}
                </header>
                <p className="zv-gloss-meaning">{localized(entry.meaning, locale)}</p>
                {entry.definition ? <p className="zv-gloss-definition">{localized(entry.definition, locale)}</p> : null}
                <PairList title={texts.collocations} items={entry.collocations} locale={locale} />
                <PairList title={texts.examples} items={entry.examples} locale={locale} />
                <PairList title={texts.confusables} items={entry.confusables} locale={locale} />
              </article>
            );
          })}
        </div>
      )}
    </div>
  );
}
