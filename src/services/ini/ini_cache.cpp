// The cache's one instance, its creation, the use of a file entry (find,
// check against the disk, reload) and the reload itself.
#include "services/ini/ini_cache.h"

#include <atomic>
#include <new>

#include "nvpr/nv_error.h"
#include "nvpr/nv_reinicio.h"
#include "services/ini/ini.h"
#include "services/ini/ini_carga.h"
#include "services/ini/ini_frescor.h"
#include "services/ini/ini_grava.h"
#include "services/ini/ini_nomes.h"

namespace {

// The cache is never torn down: threads may still read settings while the
// process exits, so its destructor is never run.
union CacheNuncaDestruido {
  CacheIni cache;
  CacheNuncaDestruido() : cache() {}
  // The empty body is what keeps the cache alive past exit: a union never destroys its members on
  // its own, so the member's destructor only runs if called by name, and it never is here.
  ~CacheNuncaDestruido() {}
};
CacheNuncaDestruido armazenamento_cache;

NV_Once once_cache = NV_ONCE_INIT;
std::atomic<bool> cache_pronto{false};

void CriaCache(void*) {
  (void)NV_MutexCreate(&cache_ini.mutex);
  (void)NV_CondCreate(&cache_ini.cond);
  // The release store pairs with the acquire load in GaranteCacheIni, so a thread that reads true
  // also sees the mutex and condition variable already created and can skip NV_OnceRun.
  cache_pronto.store(true, std::memory_order_release);
}

// Called with the mutex held. Paths that fold to the same key share one entry, and `caminho` keeps
// the spelling of the first caller.
IniArquivo* AchaOuCriaArquivo(const char* caminho) {
  NomeDobrado k(caminho);
  auto it = cache_ini.arquivos.find(k.vista());
  if (it != cache_ini.arquivos.end()) return it->second.get();
  auto novo = std::make_unique<IniArquivo>();
  novo->caminho = caminho;
  novo->chave.assign(k.vista());
  // The raw pointer is taken before the move empties `novo`; the entry itself is never moved, so
  // `a` and `a->chave` stay valid while emplace copies the key.
  IniArquivo* a = novo.get();
  cache_ini.arquivos.emplace(a->chave, std::move(novo));
  return a;
}

// The file work of a reload, run without the mutex.  No exception may
// leave it: the entry would stay marked as loading.
int TrabalhaArquivo(IniArquivo* a, bool grava, const AlteracoesIni& alt, ResultadoCargaIni* res) {
  try {
    if (cache_ini.gancho_carga) cache_ini.gancho_carga(a->caminho);
    // With unsaved changes the pass is a merged rewrite, otherwise a plain read; either fills
    // `res` with the new sections and record.
    return grava ? GravaArquivoIni(a->caminho, alt, res) : LeArquivoIni(a->caminho, res);
  } catch (const std::bad_alloc&) {
    return NV_ENOMEM;
  }
}

// Any failure to read the current record, including running out of memory, counts as a change, so
// the caller reloads instead of serving what may be stale.
bool ArquivoMudou(const IniArquivo* a, const RegistroArquivo& visto, const ResolucaoIni* res) {
  RegistroArquivo atual;
  try {
    return LeRegistroCaminho(a->caminho.c_str(), res, &atual) != 0 ||
           !RegistrosIguais(visto, atual);
  } catch (const std::bad_alloc&) {
    return true;
  }
}

}  // namespace

CacheIni& cache_ini = armazenamento_cache.cache;

void GaranteCacheIni() {
  if (!cache_pronto.load(std::memory_order_acquire)) (void)NV_OnceRun(&once_cache, CriaCache, nullptr);
}

void EsperaCargaIni(IniArquivo* a) {
  // One condition variable serves every entry, so a wake-up may be for another file: the state is
  // checked again after each wait.
  while (a->registro.validade == INI_CARGA_EM_CURSO) {
    ++cache_ini.esperando;
    (void)NV_CondWaitMs(&cache_ini.cond, &cache_ini.mutex, -1);
    --cache_ini.esperando;
  }
}

int RecarregaArquivoIni(IniArquivo* a, uint64_t geracao_vista) {
  EsperaCargaIni(a);
  // If another thread finished a load after the caller read `geracao_vista`, that load is used as
  // is. For example, the caller saw generation 3 and another load raised it to 4, so nothing is
  // reread. After a failed load the state is not INI_CARREGADO and the reload goes ahead.
  if (a->registro.validade == INI_CARREGADO && a->geracao != geracao_vista) return 0;

  // Set before the mutex is released, so other users of this entry wait in EsperaCargaIni instead
  // of starting a second pass.
  a->registro.validade = INI_CARGA_EM_CURSO;
  ResultadoCargaIni res;
  int r = 0;
  // The changes are copied while the mutex is held; the file work below
  // runs without it.
  bool grava = a->secoes.alterado;
  AlteracoesIni alt;
  try {
    if (grava) ColheAlteracoes(a->secoes, &alt);
  } catch (const std::bad_alloc&) {
    // The file work is skipped, but the path still goes through relock, reset and broadcast, so
    // the entry does not stay marked as loading.
    r = NV_ENOMEM;
  }
  ++cache_ini.cargas;
  (void)NV_MutexUnlock(&cache_ini.mutex);
  if (r == 0) r = TrabalhaArquivo(a, grava, alt, &res);
  (void)NV_MutexLock(&cache_ini.mutex);

  if (r == 0) {
    a->secoes.mapa.swap(res.secoes);
    a->secoes.alterado = false;
    a->max_leituras = 0;
    a->leituras = 0;
    // Set on the result before the copy so the entry's record carries it; the record readers leave
    // this byte alone.
    res.registro.validade = INI_CARREGADO;
    a->registro = res.registro;
    a->resolucao = std::move(res.resolucao);
    ++a->geracao;
    if (grava) ++cache_ini.gravacoes;
  } else {
    // The old sections, including any unsaved changes, are kept, so legivel can still serve them
    // and the next use tries again.
    a->registro.validade = INI_NUNCA_CARREGADO;
  }
  (void)NV_CondBroadcast(&cache_ini.cond);
  return r;
}

UsoArquivoIni::UsoArquivoIni(const char* caminho) {
  GaranteCacheIni();
  (void)NV_MutexLock(&cache_ini.mutex);
  try {
    arq_ = AchaOuCriaArquivo(caminho != nullptr ? caminho : "");
  } catch (const std::bad_alloc&) {
    erro_ = NV_ENOMEM;
    return;
  }
  // Counting the reference and taking the entry out of its tier before the mutex is released below
  // keeps tier balancing in other threads from dropping it.
  ++arq_->referencias;
  RetiraDoNivel(arq_);

  RegistroArquivo visto = arq_->registro;
  // Read while locked, so a load finished by another thread during the unlocked check is
  // recognised in RecarregaArquivoIni.
  uint64_t geracao = arq_->geracao;
  bool recarrega = true;
  if (visto.validade == INI_CARREGADO && CacheIni::kVerificaDisco) {
    // The shared pointer copy keeps the resolution alive even if a load in another thread replaces
    // it while the mutex is released.
    std::shared_ptr<const ResolucaoIni> res = arq_->resolucao;
    (void)NV_MutexUnlock(&cache_ini.mutex);
    recarrega = ArquivoMudou(arq_, visto, res.get());
    (void)NV_MutexLock(&cache_ini.mutex);
  }
  // The mutex stays held from here until the destructor, including on the early return after a
  // failed allocation.
  if (recarrega) erro_ = RecarregaArquivoIni(arq_, geracao);
}

UsoArquivoIni::~UsoArquivoIni() {
  if (arq_ != nullptr) LiberaArquivoIni(arq_);
  (void)NV_MutexUnlock(&cache_ini.mutex);
}

void LeEstatisticaIni(EstatisticaIni* e) {
  GaranteCacheIni();
  NV_Trava trava(&cache_ini.mutex);
  e->arquivos = cache_ini.arquivos.size();
  for (int i = 0; i < 4; ++i) e->niveis[i] = cache_ini.niveis[i].conta;
  e->cargas = cache_ini.cargas;
  e->gravacoes = cache_ini.gravacoes;
  e->esperando = cache_ini.esperando;
}

void ReiniciaCacheIni() {
  GaranteCacheIni();
  NV_Trava trava(&cache_ini.mutex);
  // Every entry is freed with its sections; the tier lists only linked those entries, so they are
  // simply emptied.
  cache_ini.arquivos.clear();
  for (auto& n : cache_ini.niveis) n = ListaNivelIni{};
  cache_ini.acesso_mais_recente = 0;
  cache_ini.cargas = 0;
  cache_ini.gravacoes = 0;
  cache_ini.gancho_carga = nullptr;
  cache_ini.gancho_antes_de_renomear = nullptr;
}

NV_REINICIO(ini, 2, ReiniciaCacheIni);
