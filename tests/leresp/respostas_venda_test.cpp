// The answers to sales, fuel-controlled authorisations and cancellations:
// the record leaves state 1 for 2, 4 or 5 in the log, and the PDV that
// waits gets one reply routed by the record, with the display text, the
// receipt, the result block, the pending-entry block and the chip answer.
#include <cstring>

#include "kovtiquetal/tab_timeout.h"
#include "registros/registros.h"
#include "respostas_venda_apoio.h"

namespace {

using RespostaVenda = RespostaVendaTeste;

// Reads the value the reply carries under one tag; the H and Z blocks are compared whole through
// it, as fixed-layout strings.
std::string Bloco(const RespostaPdvLida& r, uint8_t tag) { return r.valor(tag); }

TEST_F(RespostaVenda, AnApprovedSaleWaitsForThePdvAndGetsTextReceiptAndBothBlocks) {
  // The NSU returned here is what the host's answer carries in the Resposta call, and it is how
  // that answer finds the waiting record.
  const std::string nsu = Aguarda();
  // Field 38 carries the authorisation code, 39 the response code, 41 the terminal and 127 the
  // host document. The assertions below show where each one lands in the record and in the reply.
  ProcessaHost(Resposta("0210", nsu, kEstab,
                        {{38, "A1B2C3"}, {39, "00"}, {41, "T0000001"}, {127, "4567"}}));

  const RegistroLog r = Registro(nsu);
  EXPECT_EQ(r.Estado, 2);
  EXPECT_STREQ(r.CodResposta, "00");
  EXPECT_STREQ(r.CodAutorizacao, "A1B2C3");
  // The host document is left-padded with zeros to nine digits: "4567" becomes "000004567".
  EXPECT_STREQ(r.DocHost, "000004567");
  const RegistroLogSecundario s = Secundario(nsu);
  EXPECT_EQ(std::string(s.NsuCopia), nsu);
  // The secondary record keeps the NSU and the record's date and time joined into one string, with
  // date first.
  EXPECT_EQ(std::string(s.DataHoraCopia), std::string(r.Data) + r.Hora);

  const RespostaPdvLida p = UnicaResposta();
  // A sale's reply carries the company format, not the request's. The cancellation case below
  // expects kFormatoPedido instead.
  EXPECT_EQ(LeU16(p.cabecalho.FormatoMsg), kFormatoEmpresa);
  EXPECT_EQ(p.resultado(), 0);
  EXPECT_EQ(p.cabecalho.SubTipo, '0');
  // The terminal in the header is the one the host sent in field 41, copied without padding.
  EXPECT_EQ(std::string(p.cabecalho.Terminal, 8), "T0000001");
  EXPECT_EQ(std::string(p.cabecalho.FilaResposta, 3), kRotaPdv);
  EXPECT_EQ(p.cabecalho.SeqPdv, kSeqPdv);
  EXPECT_EQ(std::string(p.cabecalho.Empresa, 8), kEmpresa);

  // The expected tag order is D first, then receipt lines I, then the H and Z blocks last.
  const std::string tags = Tags(p);
  ASSERT_GE(tags.size(), 4u);
  EXPECT_EQ(tags.front(), 'D');
  EXPECT_EQ(tags.substr(tags.size() - 2), "HZ") << tags;
  // The first non-'I' tag from the second position is H, so every tag between D and H is a receipt
  // line. For example, in "DIIIHZ" the search from position 1 stops at 4, which is 6 - 2.
  EXPECT_EQ(tags.find_first_not_of('I', 1), tags.size() - 2) << "receipt lines between D and H";
  // The fixed "Transacao OK" text is padded with spaces to 16 characters.
  EXPECT_EQ(p.valor('D'), "Transacao OK    ");
  EXPECT_TRUE(Imprime(p, "COMPROVANTE DE VENDA"));
  // On the receipt the card keeps its first six and last four digits, with stars between them. The
  // loop below checks that no line carries the full number.
  EXPECT_TRUE(Imprime(p, "411111*********1111"));
  for (const std::string& l : Linhas(p)) EXPECT_EQ(l.find(kCartao), std::string::npos) << l;

  // The H block joins, in order, the response code, the date and time, the nine-digit host
  // document, the establishment and the authorisation code. Then come fixed zero fields, the
  // 16-character padded name, the NSU and "77".
  EXPECT_EQ(Bloco(p, 'H'), std::string("00") + r.Data + r.Hora + "000004567" + kEstab + "A1B2C3" +
                               "000000000" "0000" "000000" "TIQUETAL        " + nsu + "77");
  EXPECT_EQ(Bloco(p, 'Z'), data_ + nsu + "77");
}

// A decline ends the record in state 4. The numeric result is the response code ("51" gives 51).
// The display shows the code and its text in 16 characters. There are no receipt lines and nothing
// goes back to the host.
TEST_F(RespostaVenda, ADeclineEndsTheSaleWithTheCodeTextAndNoReceipt) {
  const std::string nsu = Aguarda();
  ProcessaHost(Resposta("0210", nsu, kEstab, {{39, "51"}, {127, "12"}}));

  EXPECT_EQ(Registro(nsu).Estado, 4);
  const RespostaPdvLida p = UnicaResposta();
  EXPECT_EQ(p.resultado(), 51);
  EXPECT_EQ(Tags(p), "DHZ");
  EXPECT_EQ(p.valor('D'), "51 Excede Limite");
  EXPECT_EQ(Bloco(p, 'H').substr(0, 2), "51");
  EXPECT_TRUE(EnviosHost().empty());
}

// A fuel-controlled authorisation is never left waiting for the PDV's
// confirmation: with the host's text it ends (4) showing that text; without
// it, it is undone (5, the 0420) and the PDV refused.
TEST_F(RespostaVenda, AFuelAuthorisationShowsTheHostTextOrIsUndone) {
  // One table row per host answer. It gives the fields sent, the state the record must reach, the
  // result and display text the PDV gets, the first two characters of H, and the MTI of any
  // message sent to the host.
  struct Caso {
    const char* nome;
    std::map<int, std::string> campos;
    uint8_t estado;
    uint8_t resultado;
    const char* texto;
    const char* codigo_h;
    const char* envio;   // the host message sent, "" none
  } casos[] = {
      {"with its D text", {{39, "00"}, {62, "DBOMBA 3 LIBERADA AGORA"}}, 4, 0, "BOMBA 3 LIBERADA", "00", ""},
      {"declined with its D text", {{39, "05"}, {62, "DNAO AUTORIZADO"}}, 4, 5, "NAO AUTORIZADO", "05", ""},
      {"approved without text", {{39, "00"}}, 5, 255, "Falha resp. host.", "FF", "0420"},
      {"with a text of another kind", {{39, "00"}, {62, "XYZ"}}, 5, 255, "Falha resp. host.", "FF", "0420"},
  };
  // Each row first clears the collected replies and host sends, so that UnicaResposta and the
  // count check see only this row's traffic.
  for (const Caso& c : casos) {
    Respostas().clear();
    EnviosHost().clear();
    // Transaction code ')' with MTI 0110 makes the waiting record a fuel-controlled authorisation.
    const std::string nsu = Aguarda({.cod_trn = ')'}, "0110");
    // Field 62 counts as display text only when it starts with 'D'. The rest is cut to 16
    // characters: "BOMBA 3 LIBERADA AGORA" shows as "BOMBA 3 LIBERADA". "XYZ" counts as no text at
    // all.
    ProcessaHost(Resposta("0110", nsu, kEstab, c.campos));

    EXPECT_EQ(Registro(nsu).Estado, c.estado) << c.nome;
    const RespostaPdvLida p = UnicaResposta();
    EXPECT_EQ(p.resultado(), c.resultado) << c.nome;
    EXPECT_EQ(p.valor('D'), c.texto) << c.nome;
    // With text, H starts with the host's code ("00" or "05") and the result is its number.
    // Without text, both become the refusal value, 255 or "FF".
    EXPECT_EQ(Bloco(p, 'H').substr(0, 2), c.codigo_h) << c.nome;
    EXPECT_EQ(LeU16(p.cabecalho.FormatoMsg), kFormatoEmpresa) << c.nome;
    EXPECT_EQ(p.cabecalho.SeqPdv, kSeqPdv) << c.nome;
    EXPECT_EQ(EnviosHost().size(), std::strlen(c.envio) > 0 ? 1u : 0u) << c.nome;
    if (!EnviosHost().empty()) {
      EXPECT_EQ(EnvioHost(0).mti, c.envio) << c.nome;
      // Field 90 of the undo starts with the request's MTI "0100" and then the NSU. For the first
      // ten characters to match, the NSU takes the six after the MTI.
      EXPECT_EQ(EnvioHost(0).campo(90).substr(0, 10), "0100" + nsu) << c.nome;
      // A refused authorisation gets H as "FF" and 83 zero bytes, 85 bytes in all. There are no
      // receipt lines and no Z block.
      EXPECT_EQ(Bloco(p, 'H'), "FF" + std::string(83, '\0')) << c.nome;
      EXPECT_EQ(Tags(p), "DH") << c.nome;
    }
  }
}

// A cancellation ends in 4 either way; only an approval marks its original
// (135, pointing back at the cancellation) and prints the receipt.
TEST_F(RespostaVenda, ACancellationAnswerEndsItAndAnApprovalMarksTheOriginal) {
  struct Caso {
    const char* codigo;
    uint8_t resultado;
    bool marca;
  } casos[] = {{"00", 0, true}, {"05", 5, false}};
  for (const Caso& c : casos) {
    Respostas().clear();
    // The original is a finished transaction in state 4, so the cancellation has something to
    // mark.
    const std::string original = Transacao({.estado = 4});
    // Transaction code '6' with MTI 0410 makes the waiting record a cancellation.
    const std::string nsu = Aguarda({.cod_trn = '6'}, "0410");
    // The cancellation is linked to its original by NSU, date, time and document before the host
    // answers.
    Altera(nsu, [&](RegistroLog& r) {
      std::snprintf(r.NsuOriginal, sizeof r.NsuOriginal, "%s", original.c_str());
      std::memcpy(r.DataOriginal, data_.data(), sizeof r.DataOriginal);
      std::memcpy(r.HoraOriginal, "101500", sizeof r.HoraOriginal);
      std::strcpy(r.DocOriginal, "000000321");
    });
    ProcessaHost(Resposta("0410", nsu, kEstab, {{39, c.codigo}, {41, "T0000009"}, {127, "888"}}));

    const RegistroLog r = Registro(nsu);
    EXPECT_EQ(r.Estado, 4) << c.codigo;
    EXPECT_STREQ(r.Terminal, "T0000009") << c.codigo << ": the host's terminal is kept";
    EXPECT_STREQ(r.DocHost, "000000888") << c.codigo;
    const RegistroLog o = Registro(original);
    // On approval the original moves to 135 and takes the cancellation's NSU in NsuOriginal. On a
    // decline both stay as they were.
    EXPECT_EQ(o.Estado, c.marca ? 135 : 4) << c.codigo;
    EXPECT_EQ(std::string(o.NsuOriginal), c.marca ? nsu : "") << c.codigo;

    const RespostaPdvLida p = UnicaResposta();
    // A cancellation's reply keeps the request's message format, unlike the sale and fuel replies
    // above, which use the company format.
    EXPECT_EQ(LeU16(p.cabecalho.FormatoMsg), kFormatoPedido) << c.codigo << ": the request's format";
    EXPECT_EQ(p.resultado(), c.resultado) << c.codigo;
    EXPECT_EQ(std::string(p.cabecalho.Terminal, 8), "T0000009") << c.codigo;
    EXPECT_EQ(p.cabecalho.SubTipo, '6') << c.codigo;
    EXPECT_EQ(Imprime(p, "COMPROVANTE DE CANCELAMENTO"), c.marca) << c.codigo;
    EXPECT_EQ(Bloco(p, 'Z'), data_ + nsu + "77") << c.codigo;
    // The H block places the host document right after the code, date and time, at offset 12 for
    // nine characters. Here "888" appears as "000000888".
    EXPECT_EQ(Bloco(p, 'H').substr(12, 9), "000000888") << c.codigo;
  }
}

TEST_F(RespostaVenda, ChipDataComeBackAsALongFieldRAfterTheBlocks) {
  // The chip data is sent in field 55, and the reply returns it inside the R field.
  const std::string chip = "9F2608A1B2C3D4E5F607";   // 20 characters
  const std::string nsu = Aguarda();
  ProcessaHost(Resposta("0210", nsu, kEstab, {{39, "00"}, {55, chip}}));

  const RespostaPdvLida p = UnicaResposta();
  ASSERT_FALSE(p.campos.empty());
  const CampoPdvLido& r = p.campos.back();
  EXPECT_EQ(r.tag, 'R');
  EXPECT_TRUE(r.longo);
  // The R value is "11", "00" and "00", then the chip length as three digits (20 gives "020"),
  // then the chip data, then "000" and "000".
  EXPECT_EQ(r.valor, "11" "00" "00" "020" + chip + "000" "000");
  // R comes after both blocks. It is the last field of the reply.
  EXPECT_EQ(Tags(p).substr(Tags(p).size() - 3), "HZR");
  // On the wire: 1, 'X', the 16-bit length (tag and value: 36) and the tag.
  const Bytes& m = Respostas()[0];
  // The framing before the value takes 5 bytes: the 1, the 'X', the two length bytes and the tag.
  const size_t pos = m.size() - (r.valor.size() + 5);
  EXPECT_EQ(m[pos], 1);
  EXPECT_EQ(m[pos + 1], 'X');
  // The length counts the tag and the value: 1 + (2+2+2+3+20+3+3) = 36.
  EXPECT_EQ(LeU16(&m[pos + 2]), 36);
  EXPECT_EQ(m[pos + 4], 'R');
}

// An answer that finds its record out of state 1 (the PDV asked to undo it
// while it waited, or something else settled it) leaves the record as it is
// and tells the PDV nothing.
TEST_F(RespostaVenda, AnAnswerToARecordNoLongerWaitingChangesNothingAndSendsNothing) {
  struct Caso {
    const char* nome;
    uint8_t estado;
    bool desfazer;   // undo asked while waiting
    const char* mti;
    uint8_t cod_trn;
  } casos[] = {
      {"sale whose undo was asked", 1, true, "0210", '0'},
      {"cancellation whose undo was asked", 1, true, "0410", '6'},
      {"fuel authorisation whose undo was asked", 1, true, "0110", ')'},
      {"sale already undone", 6, false, "0210", '0'},
      {"sale already approved", 2, false, "0210", '0'},
      {"cancellation already ended", 4, false, "0410", '6'},
  };
  for (const Caso& c : casos) {
    Respostas().clear();
    EnviosHost().clear();
    // The record is created straight in the row's state, so it may already be out of state 1 when
    // the answer arrives.
    const std::string nsu = Aguarda({.cod_trn = c.cod_trn, .estado = c.estado}, c.mti);
    // This marks the last entry of the time-out table as having an undo asked by the PDV.
    if (c.desfazer) TabTimeout.Entradas[TabTimeout.Num - 1].DesfazerPedido = 1;
    ProcessaHost(Resposta(c.mti, nsu, kEstab, {{39, "00"}, {62, "FRECIBO DO HOST"}}));

    const RegistroLog r = Registro(nsu);
    // With an undo asked, the answer turns the record to 6 and sends the undo advice to the host.
    // Otherwise the record keeps the state it had.
    EXPECT_EQ(r.Estado, c.desfazer ? 6 : c.estado) << c.nome;
    // The answer's response code is never written to a record that was no longer waiting.
    EXPECT_STREQ(r.CodResposta, "") << c.nome;
    EXPECT_TRUE(Respostas().empty()) << c.nome;
    EXPECT_EQ(EnviosHost().size(), c.desfazer ? 1u : 0u) << c.nome << ": only the undo advice";
    // In every row the time-out table ends empty.
    EXPECT_EQ(TabTimeout.Num, 0) << c.nome;
  }
}

TEST_F(RespostaVenda, AnAnswerOfACompanyNoLongerRegisteredIsIgnored) {
  const std::string nsu = Aguarda();
  // Emptying the company table leaves the answer with no company to match. The record stays in
  // state 1 and the PDV gets no reply.
  TabEmpresas.Num = 0;
  ProcessaHost(Resposta("0210", nsu, kEstab, {{39, "00"}}));
  EXPECT_EQ(Registro(nsu).Estado, 1);
  EXPECT_TRUE(Respostas().empty());
}

}  // namespace
