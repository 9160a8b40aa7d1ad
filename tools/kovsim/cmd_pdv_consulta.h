// The chip and fleet-card requests that kovsim pdv builds in readable form:
// the card query (sub-type 21), the fuel dialogue (sub-type 23: product
// list and product query), the fuel sale with its answers and products,
// and the "DPCHIP:" parameter of a chip sale built from its parts.
#pragma once
#include <string>

#include "cmd_pdv_pedidos.h"

// The data area of these requests: the card query and the fuel requests
// travel in the extended form (FormatoMsg 768, the "ParmsGerPdv:" and
// "Adm:" strings first).
TransacaoMontada MontaConsultaSim(const TransacaoSim& t);
TransacaoMontada MontaListaFuelSim(const TransacaoSim& t);
TransacaoMontada MontaProdutosFuelSim(const TransacaoSim& t);
TransacaoMontada MontaVendaFuelSim(const TransacaoSim& t);

// "DPCHIP:" with register 01 (the chip data objects) and, when an outcome
// or a card sequence number was given, register 03 (outcome at 0-1, the
// sequence number at 9-10); empty when no chip data was given.
std::string DpchipSim(const TransacaoSim& t);

// The "PRODC:" items of a product list "CODE[:V3[:V4]],...": one item
// "CODE,,V3,V4;" each (the module puts its own description); empty when a
// code is empty or longer than 20 characters.
std::string ItensProdutosSim(const std::string& lista);
