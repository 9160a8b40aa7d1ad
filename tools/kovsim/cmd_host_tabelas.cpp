// kovsim host: the establishment tables of the host, read from plain text
// files (one entry a line, the format in the README's kovsim section), as
// the typed blocks of field 63, and cut into the parts of a table load.
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "cmd_host.h"
#include "hostmsg/blocos_carga.h"

namespace {

namespace fs = std::filesystem;

// Field 63 is an LLLVAR of up to 999 characters.
constexpr size_t kMaxCampo63 = 999;
// Stored widths of the entries and of their parts: a range is two 9-digit
// prefixes and a product code (20); a product its code, kind, a 35-character
// description, PIN flag, AID code and enabled-transaction code (43); an
// enabled transaction 13 characters of settings.
constexpr size_t kLargFuelDescricao = 16, kLargAid = 199, kLargCaKey = 567, kLargTags = 101,
                 kLargVersao = 6;
// Widths of what the readers below check and pad: a card prefix of up to 9 digits, the
// 35-character product description, an AID of up to 16 hexadecimal digits (8 bytes), a
// 16-character label and a 10-digit RID.
constexpr size_t kLargPrefixo = 9, kLargDescricaoProduto = 35, kLargAidHex = 16,
                 kLargRotulo = 16, kLargRid = 10;

using Tokens = std::vector<std::string>;

// An empty string is refused here, while SoHex below accepts it; the callers of SoHex check
// emptiness or an exact length themselves.
bool SoDigitos(const std::string& s) {
  return !s.empty() && s.find_first_not_of("0123456789") == std::string::npos;
}
bool SoHex(const std::string& s) {
  return s.find_first_not_of("0123456789ABCDEFabcdef") == std::string::npos;
}

// Joins the words from index `de` on; with no word there the result is empty, so a product line
// without a description gets 35 spaces.
std::string Junta(const Tokens& t, size_t de, const char* separador) {
  std::string s;
  for (size_t i = de; i < t.size(); ++i) {
    if (i > de) s += separador;
    s += t[i];
  }
  return s;
}

// The value padded with spaces to its width; false when it is longer.
bool Preenche(std::string v, size_t largura, std::string* saida) {
  // `v` is a copy, and `*saida` is left as it was when the value is too long.
  if (v.size() > largura) return false;
  v.resize(largura, ' ');
  *saida = v;
  return true;
}

std::string Largura(const char* oque, size_t largura) {
  return std::string(oque) + " is longer than " + std::to_string(largura) + " characters";
}

// One reader per kind of line: the words after the kind, into a block.
using LeLinha = bool (*)(const Tokens& t, TabelasEstab* tab, BlocoTabela* b, std::string* erro);

// Counts the words after the kind, t[0]; `t` always holds at least the kind here. For "fuel 01", 1
// word is fewer than the 2 needed, and the usage text becomes the error.
bool Quantos(const Tokens& t, size_t minimo, const char* uso, std::string* erro) {
  if (t.size() - 1 >= minimo) return true;
  *erro = std::string("takes ") + uso;
  return false;
}

// A range entry is exactly three words. The prefixes are padded on the right with spaces, not
// zero-filled: "range 4 5 01" gives "4" plus 8 spaces, "5" plus 8 spaces, then "01", 20
// characters.
bool LeRange(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (t.size() != 4) {
    *erro = "takes FIRST LAST PRODUCT";
    return false;
  }
  if (!SoDigitos(t[1]) || !SoDigitos(t[2]) || t[1].size() > kLargPrefixo ||
      t[2].size() > kLargPrefixo) {
    *erro = "prefixes are 1 to 9 digits";
    return false;
  }
  if (t[3].size() != 2 || !SoDigitos(t[3])) {
    *erro = "the product code is 2 digits";
    return false;
  }
  std::string primeiro, ultimo;
  (void)Preenche(t[1], kLargPrefixo, &primeiro);   // lengths checked above
  (void)Preenche(t[2], kLargPrefixo, &ultimo);
  *b = {kBlocoFaixa, primeiro + ultimo + t[3]};
  return true;
}

// The stored order differs from the line's order: code(2), kind(1), description(35), PIN(1),
// AID(2), TRN(2), 43 characters. Everything from the sixth word on is the description, joined by
// single spaces, so repeated spaces survive only inside quotes.
bool LeProduto(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (!Quantos(t, 5, "CODE KIND PIN AID TRN [DESCRIPTION]", erro)) return false;
  const std::string &codigo = t[1], &tipo = t[2], &pin = t[3], &aid = t[4], &trn = t[5];
  if (codigo.size() != 2 || aid.size() != 2 || trn.size() != 2) {
    *erro = "CODE, AID and TRN are 2 characters";
    return false;
  }
  if (tipo.size() != 1 || std::string("DdCcFf").find(tipo[0]) == std::string::npos) {
    *erro = "KIND is one of D d C c F f";
    return false;
  }
  if (pin.size() != 1 || std::string("SsNn").find(pin[0]) == std::string::npos) {
    *erro = "PIN is one of S s N n";
    return false;
  }
  std::string descricao;
  if (!Preenche(Junta(t, 6, " "), kLargDescricaoProduto, &descricao)) {
    *erro = Largura("the description", kLargDescricaoProduto);
    return false;
  }
  *b = {kBlocoProduto, codigo + tipo + descricao + pin + aid + trn};
  return true;
}

// The five words are fixed widths, joined with no separator: 2+1+2+2+6 = 13 characters.
bool LeTrn(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (t.size() != 6 || t[1].size() != 2 || t[2].size() != 1 || t[3].size() != 2 ||
      t[4].size() != 2 || t[5].size() != 6) {
    *erro = "takes CODE(2) SWITCH(1) VALUE(2) VALUE(2) SWITCHES(6)";
    return false;
  }
  *b = {kBlocoTrnHabilitada, Junta(t, 1, "")};
  return true;
}

bool LeFuel(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (!Quantos(t, 2, "CODE DESCRIPTION", erro)) return false;
  if (t[1].size() != 2) {
    *erro = "CODE is 2 characters";
    return false;
  }
  std::string descricao;
  if (!Preenche(Junta(t, 2, " "), kLargFuelDescricao, &descricao)) {
    *erro = Largura("the description", kLargFuelDescricao);
    return false;
  }
  // One product a block: the count 01, then the 18-character item.
  *b = {kBlocoFuel, "01" + t[1] + descricao};
  return true;
}

// For "aid 01 A0000000041010 VISA", the 14 digits are 7 bytes, so the entry is "01", "07", the AID
// padded to 16, "VISA" padded to 16, then any parameter words joined without spaces. The whole
// entry is padded to 199.
bool LeAid(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (!Quantos(t, 3, "CODE AID LABEL [PARAMETERS...]", erro)) return false;
  if (t[1].size() != 2) {
    *erro = "CODE is 2 characters";
    return false;
  }
  const std::string& aid = t[2];
  if (aid.empty() || aid.size() % 2 != 0 || aid.size() > kLargAidHex || !SoHex(aid)) {
    *erro = "the AID is 1 to 8 bytes in hexadecimal";
    return false;
  }
  std::string aid_largo, rotulo;
  (void)Preenche(aid, kLargAidHex, &aid_largo);   // length checked above
  if (!Preenche(t[3], kLargRotulo, &rotulo)) {
    *erro = Largura("the label", kLargRotulo);
    return false;
  }
  // At most 8 bytes: one digit after the "0".
  const std::string bytes = {'0', static_cast<char>('0' + aid.size() / 2)};
  // The code is not padded, since its 2 characters were checked above.
  const std::string entrada = t[1] + bytes + aid_largo + rotulo + Junta(t, 4, "");
  // Writes straight into the block; the type is set only once the entry fits.
  if (!Preenche(entrada, kLargAid, &b->dados)) {
    *erro = Largura("the AID entry", kLargAid);
    return false;
  }
  b->tipo = kBlocoAid;
  return true;
}

// The RID, the index and any key data are stored as one run, joined without spaces and padded to
// 567.
bool LeCaKey(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (!Quantos(t, 2, "RID INDEX [KEY DATA...]", erro)) return false;
  if (t[1].size() != kLargRid || !SoHex(t[1]) || t[2].size() != 2) {
    *erro = "RID is 10 hexadecimal digits and INDEX 2 characters";
    return false;
  }
  if (!Preenche(Junta(t, 1, ""), kLargCaKey, &b->dados)) {
    *erro = Largura("the CA key entry", kLargCaKey);
    return false;
  }
  b->tipo = kBlocoCaKey;
  return true;
}

// No width is checked here; only the field-63 check in the file reader bounds this block.
bool LeChaves(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (!Quantos(t, 1, "TYPE [KEY] TYPE [KEY]", erro)) return false;
  *b = {kBlocoChaves, Junta(t, 1, "")};
  return true;
}

// Joined first, then measured: words without spaces, at most 101 characters in all.
bool LeTags(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (!Quantos(t, 1, "TAGS...", erro)) return false;
  *b = {kBlocoTags, Junta(t, 1, "")};
  if (b->dados.size() <= kLargTags) return true;
  *erro = Largura("the tag list", kLargTags);
  return false;
}

// A block as given: any type, any data (for loads the module must refuse).
bool LeBloco(const Tokens& t, TabelasEstab*, BlocoTabela* b, std::string* erro) {
  if (!Quantos(t, 1, "TYPE [DATA...]", erro)) return false;
  if (t[1].size() != 2 || !SoDigitos(t[1])) {
    *erro = "TYPE is 2 digits";
    return false;
  }
  *b = {std::stoi(t[1]), Junta(t, 2, "")};
  return true;
}

// Not a block: the version the answers carry in field 47.
bool LeVersao(const Tokens& t, TabelasEstab* tab, BlocoTabela* b, std::string* erro) {
  if (t.size() != 2 || t[1].size() > kLargVersao) {
    *erro = "takes one word of up to 6 characters";
    return false;
  }
  tab->versao = t[1];
  b->tipo = 0;
  return true;
}

struct TipoLinha {
  const char* nome;
  LeLinha le;
};

// The first word of a line is matched exactly and case-sensitively against these names.
constexpr TipoLinha kTiposLinha[] = {
    {"range", LeRange}, {"product", LeProduto}, {"trn", LeTrn},     {"fuel", LeFuel},
    {"aid", LeAid},     {"cakey", LeCaKey},     {"keys", LeChaves}, {"tags", LeTags},
    {"block", LeBloco}, {"version", LeVersao},
};

// The header is a 3-digit length that counts the 2-digit type plus the data but not itself, then
// the type. A 20-character range block becomes "02201" followed by its data, 25 characters.
std::string Empacota(const BlocoTabela& b) {
  char cabecalho[kCabecalhoBloco + 1];
  std::snprintf(cabecalho, sizeof cabecalho, "%03zu%02d", b.dados.size() + 2, b.tipo);
  return cabecalho + b.dados;
}

}  // namespace

// Splits on white space. A double quote opens a word that runs to the next quote; the quotes are
// dropped and the spaces inside are kept, so "" yields an empty word. A quote inside an unquoted
// word is just part of that word.
bool SeparaPalavras(const std::string& linha, std::vector<std::string>* t, std::string* erro) {
  t->clear();
  size_t i = 0;
  while (i < linha.size()) {
    if (std::isspace(static_cast<unsigned char>(linha[i]))) {
      ++i;
      continue;
    }
    if (linha[i] == '"') {
      const size_t fim = linha.find('"', i + 1);
      if (fim == std::string::npos) {
        *erro = "a quote is not closed";
        return false;
      }
      t->push_back(linha.substr(i + 1, fim - i - 1));
      i = fim + 1;
      continue;
    }
    size_t fim = i;
    while (fim < linha.size() && !std::isspace(static_cast<unsigned char>(linha[fim]))) ++fim;
    t->push_back(linha.substr(i, fim - i));
    i = fim;
  }
  return true;
}

// `*t` is reset before reading; on an error it holds whatever was read up to the failing line.
bool LeArquivoTabelas(const std::string& caminho, TabelasEstab* t, std::string* erro) {
  std::ifstream f(caminho);
  if (!f) {
    *erro = "cannot read " + caminho;
    return false;
  }
  *t = TabelasEstab{};
  std::string linha;
  // Every line is counted, blank and comment lines included, so the error names the file's own
  // line number.
  for (int numero = 1; std::getline(f, linha); ++numero) {
    Tokens palavras;
    std::string motivo;
    bool ok = SeparaPalavras(linha, &palavras, &motivo);
    // Blank lines and lines whose first word begins with '#' are skipped.
    if (ok && (palavras.empty() || palavras[0][0] == '#')) continue;
    const TipoLinha* tipo = nullptr;
    // `ok` is carried through each step, so a later step runs only when the earlier ones passed,
    // and only the first problem reaches the message.
    for (const auto& k : kTiposLinha)
      if (ok && palavras[0] == k.nome) tipo = &k;
    if (ok && tipo == nullptr) {
      ok = false;
      motivo = "unknown kind '" + palavras[0] + "'";
    }
    BlocoTabela b{};
    if (ok && !tipo->le(palavras, t, &b, &motivo)) {
      ok = false;
      motivo = palavras[0] + ": " + motivo;
    }
    // Each packed block must fit in field 63 by itself, so that a part can always hold at least
    // one whole block.
    if (ok && b.tipo != 0 && Empacota(b).size() > kMaxCampo63) {
      ok = false;
      motivo = "the block does not fit in field 63";
    }
    if (!ok) {
      *erro = caminho + ": line " + std::to_string(numero) + ": " + motivo;
      return false;
    }
    if (b.tipo != 0) t->blocos.push_back(std::move(b));
  }
  return true;
}

namespace {

// As few parts as hold the blocks: each takes whole blocks while they fit.
void CortaMinimo(const std::vector<std::string>& pacotes, std::vector<std::string>* partes) {
  // Greedy: a new part starts when the next block would pass 999. With blocks of 600, 300 and 200
  // the parts are 900 and 200.
  for (const std::string& p : pacotes) {
    if (partes->empty() || partes->back().size() + p.size() > kMaxCampo63)
      partes->emplace_back();
    partes->back() += p;
  }
}

// `partes` parts: whole blocks while a part nears its share, leaving one
// block for each part after it; the last part takes the rest.  False when
// a part would not fit in field 63.
bool CortaEm(const std::vector<std::string>& pacotes, size_t partes,
             std::vector<std::string>* saida, std::string* erro) {
  // Precondition from CortaPartes: 1 <= partes <= number of blocks. `resta` is the size still to
  // place, and `alvo` is an even share of it over the parts left.
  const size_t n = pacotes.size();
  size_t resta = 0;
  for (const std::string& p : pacotes) resta += p.size();
  size_t i = 0;
  for (size_t k = 0; k < partes; ++k) {
    const size_t partes_depois = partes - k - 1;
    const size_t alvo = resta / (partes - k);
    // Each part takes one block unconditionally. Non-last parts leave at least one block for each
    // later part, so this never reads past the end.
    std::string parte = pacotes[i++];
    // A block joins a non-last part if a block is left for each later part, the part stays within
    // 999, and half the block still lands within the share. Four blocks of 300 in 2 parts: the
    // share is 600, so the first part takes 300+300 and stops (600+150 > 600); the last takes the
    // remaining 600.
    while (i < n && (partes_depois == 0 ||
                     (n - i > partes_depois && parte.size() + pacotes[i].size() <= kMaxCampo63 &&
                      parte.size() + pacotes[i].size() / 2 <= alvo)))
      parte += pacotes[i++];
    // Non-last parts grow only while they fit, so this size can be passed only by the last part,
    // which takes everything left.
    if (parte.size() > kMaxCampo63) {
      *erro = "part " + std::to_string(k + 1) + " would hold " + std::to_string(parte.size()) +
              " characters, more than field 63's 999: give more parts";
      return false;
    }
    // Recomputes the next part's share over what remains.
    resta -= parte.size();
    saida->push_back(std::move(parte));
  }
  return true;
}

}  // namespace

// `partes` 0 asks for the fewest parts; a negative count, or more parts than blocks, is refused.
// The parts are rebuilt from scratch each call.
bool CortaPartes(TabelasEstab* t, int partes, std::string* erro) {
  const size_t n = t->blocos.size();
  if (n == 0) {
    *erro = "no table entry";
    return false;
  }
  if (partes < 0 || n < static_cast<size_t>(partes)) {
    *erro = std::to_string(n) + " blocks cannot make " + std::to_string(partes) + " parts";
    return false;
  }
  std::vector<std::string> pacotes;
  for (const auto& b : t->blocos) pacotes.push_back(Empacota(b));
  t->partes.clear();
  if (partes == 0) {
    CortaMinimo(pacotes, &t->partes);
    return true;
  }
  return CortaEm(pacotes, static_cast<size_t>(partes), &t->partes, erro);
}

// From a directory, each file named tabelas_<key>.txt with a non-empty key is loaded under that
// key. Any other path is a single file under "*", the key the 0800 answerer falls back to. Errors
// from the filesystem calls are kept in `ec` and not reported, so a path that cannot be examined
// is read as a file, and a failing directory listing ends in the "no file" error. The same part
// count applies to every file, and loading stops at the first failing file, leaving the earlier
// ones in `tabelas`.
bool CarregaTabelasHost(const std::string& caminho, int partes,
                        std::map<std::string, TabelasEstab>* tabelas, std::string* erro) {
  std::error_code ec;
  std::vector<std::pair<std::string, std::string>> arquivos;   // key, file
  if (fs::is_directory(caminho, ec)) {
    static const std::string kPrefixo = "tabelas_", kSufixo = ".txt";
    for (const auto& e : fs::directory_iterator(caminho, ec)) {
      const std::string nome = e.path().filename().string();
      if (nome.size() > kPrefixo.size() + kSufixo.size() && nome.rfind(kPrefixo, 0) == 0 &&
          nome.compare(nome.size() - kSufixo.size(), kSufixo.size(), kSufixo) == 0)
        arquivos.emplace_back(
            nome.substr(kPrefixo.size(), nome.size() - kPrefixo.size() - kSufixo.size()),
            e.path().string());
    }
    if (arquivos.empty()) {
      *erro = "no tabelas_<establishment>.txt file in " + caminho;
      return false;
    }
  } else {
    arquivos.emplace_back("*", caminho);
  }
  for (const auto& [chave, arquivo] : arquivos) {
    TabelasEstab t;
    if (!LeArquivoTabelas(arquivo, &t, erro)) return false;
    if (!CortaPartes(&t, partes, erro)) {
      *erro = arquivo + ": " + *erro;
      return false;
    }
    (*tabelas)[chave] = std::move(t);
  }
  return true;
}
