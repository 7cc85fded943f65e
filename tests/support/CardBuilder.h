/*
 * Setters write into one Karte held by value and return the builder by reference, so they chain in
 * any order; build() and the implicit conversion copy the card out. The builder stays usable
 * afterwards: further setters and another build() give a second card that keeps whatever was set
 * before.
 */
#pragma once

// Builders for test cards: CardBuilder().name("7").answers({{t0, true}}).build().

#include "model/Karte.h"

#include <initializer_list>
#include <string>
#include <utility>

namespace vokabrix::test {

struct Answer {
    Millis at;
    bool known;
};

class CardBuilder {
public:
    CardBuilder& name(std::string n) {
        card_.name = std::move(n);
        return *this;
    }
    CardBuilder& heading(std::string h) {
        card_.ueberschrift = std::move(h);
        return *this;
    }
    // Appends to the answers already there: {{t0, true}, {t1, false}} adds 100, then 0. For a
    // value in between, use answer().
    CardBuilder& answers(std::initializer_list<Answer> list) {
        for (const auto& a : list)
            card_.abfrage.push_back({a.at, a.known ? 100 : 0});
        return *this;
    }
    CardBuilder& answer(Millis at, int gewusst) {
        card_.abfrage.push_back({at, gewusst});
        return *this;
    }
    CardBuilder& number(int n) {
        card_.nummer = n;
        return *this;
    }
    CardBuilder& quick(bool q = true) {
        card_.schnell = q;
        return *this;
    }
    CardBuilder& checkInput(bool c = true) {
        card_.PruefeEingabe = c;
        return *this;
    }
    // Sets picture and text together, so leaving out text clears an earlier one.
    CardBuilder& front(std::string picture, std::string text = {}) {
        card_.bildVorne = std::move(picture);
        card_.textVorne = std::move(text);
        return *this;
    }
    CardBuilder& table(std::initializer_list<std::string> f, std::initializer_list<std::string> b) {
        card_.frage = f;
        card_.feld = b;
        return *this;
    }
    Karte build() const { return card_; }
    operator Karte() const { return card_; }

private:
    Karte card_;
};

} // namespace vokabrix::test
