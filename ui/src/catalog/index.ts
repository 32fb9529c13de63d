// Exam, bank and industry catalogues: the fixed tables that name everything a
// learner can choose, and the lookups every screen uses.
export * from "./bankCatalog";
export * from "./displayNames";
export * from "./examCatalog";
export * from "./industryCatalog";
export * from "./lookups";
export * from "./officialLanguages";
