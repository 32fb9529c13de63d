// The one shared application state, built once by the setup hook and lent to
// every command and to the zorvik-bank handler. Never replaced; only the
// locks and the internals of the registry and the HTTP client change, each
// through its own synchronisation.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>

#include "base/keyed_locks.h"
#include "packs/pack_store_state.h"

struct BankRegistry;  // bank/bank_registry.h
class HttpClient;     // net/http_client.h

struct RuntimeState {
  std::filesystem::path data_dir;
  std::filesystem::path vault_dir;  // data_dir / "vault"
  std::shared_ptr<BankRegistry> registry;
  std::shared_ptr<HttpClient> http_client;  // 60 s total time-out per request
  // Commands run on their own threads, so these are plain mutexes: a waiting
  // command parks only its own thread. Order: locale_pack_lock before
  // locale_catalog_lock; a public-asset lock is never held with another.
  mutable std::mutex locale_pack_lock;
  // One lock per public-asset cache file: a stalled font never holds a PDF.
  mutable KeyedLocks public_asset_locks;
  mutable std::mutex locale_catalog_lock;
  // The pack manager's locks, update list and background checker. Declared
  // last so its thread stops before the client and registry go away.
  PackStoreState packs;
};
