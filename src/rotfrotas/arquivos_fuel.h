// The fuel-control files of the switch: per company, with the switch-wide
// file as the fallback when the company has none ("%.8s" is the company
// code).  The lookups over them come with the fuel-control flows.
#pragma once

inline constexpr const char* kArqProdCombEmpresa = "/Kovra/config/empresas/%.8s/combustivel/prodcomb.ini";
inline constexpr const char* kArqProdComb = "/Kovra/config/combustivel/prodcomb.ini";
inline constexpr const char* kArqFuelCtrlEmpresa = "/Kovra/config/empresas/%.8s/fuel-ctrl.ini";
inline constexpr const char* kArqFuelCtrl = "/Kovra/config/fuel-ctrl.ini";
inline constexpr const char* kArqFuelCtrl2Empresa = "/Kovra/config/empresas/%.8s/combustivel/fuel-ctrl2.ini";
inline constexpr const char* kArqFuelCtrl2 = "/Kovra/config/combustivel/fuel-ctrl2.ini";
inline constexpr const char* kArqBaseFuelCtrl = "/Kovra/config/combustivel/basefuelctrl.ini";
