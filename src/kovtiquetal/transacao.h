// The transaction request flow: a PDV's sale, cancellation, fuel-controlled
// authorisation, table-load request, card query (sub-type 21) or fuel
// dialogue (sub-type 23), from the company checks to the host request.
#pragma once

// Type 1 with any sub-type that is not a terminal open, close or range-list
// request, on the current PDV message.
void TrataTransacao();
