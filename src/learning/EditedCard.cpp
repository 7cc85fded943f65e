/*
 * Overwrites eight fields of its own copy of edited with those of original and returns it; every
 * other field stays as edited.
 */
#include "learning/EditedCard.h"

namespace vokabrix {

Karte withUnshownFields(const Karte& original, Karte edited) {
    edited.abfrage = original.abfrage;
    edited.luecken = original.luecken;
    edited.PruefeEingabe = original.PruefeEingabe;
    edited.typ = original.typ;
    edited.richtig = original.richtig;
    edited.falsch = original.falsch;
    edited.serie = original.serie;
    edited.nummer = original.nummer;
    return edited;
}

} // namespace vokabrix
