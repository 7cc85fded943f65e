// The card file's compact cards against plain Karte values: whatever the
// changes, the cards read back as the values they were given, also after the
// store has gathered its live parts into fresh memory, after a merge and in a
// copy.

#include "model/Kartei.h"

#include "support/CardBuilder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <unistd.h>

using namespace vokabrix;
using test::CardBuilder;
namespace fs = std::filesystem;

namespace {

constexpr Millis t0 = 1'700'000'000'000;

SeitenLayout layoutOf(int i) {
    SeitenLayout l;
    l.weite = 100 + i;
    l.posX = i % 7;
    l.zoom = 1.0 + i / 8.0;
    return l;
}

Karte someCard(std::mt19937& gen, std::size_t textSize) {
    Karte k = CardBuilder()
                  .name(std::to_string(gen() % 1000))
                  .heading(std::string(textSize, 'h'))
                  .front(gen() % 2 ? "bitmaps/1bild1.png" : "", "texte/1text1.txt")
                  .table({"Haus", "", "\xE4"}, {"house"});
    k.layoutVorne = layoutOf(static_cast<int>(gen() % 5));
    k.luecken = {{1, 3, true}};
    if (gen() % 3 == 0)
        k.ueberschrift += "\nzweite Zeile"; // written by the card's own writer
    for (int a = static_cast<int>(gen() % 4); a > 0; --a)
        k.recordAnswer(gen() % 2, t0 + a * kMinute);
    return k;
}

void expectCards(const Kartei& kartei, const std::vector<Karte>& model, const char* when) {
    ASSERT_EQ(kartei.size(), model.size()) << when;
    for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(kartei.cards()[i], model[i]) << when << ", card " << i;
}

} // namespace

TEST(CardStore, ChangesKeepEveryCardAlsoWhenTheStoreGathersItsParts) {
    std::mt19937 gen(11);
    Kartei kartei;
    std::vector<Karte> model;
    for (int i = 0; i < 40; ++i) {
        kartei.addCard(someCard(gen, 10));
        model.push_back(kartei.cardCopyAt(i));
    }
    // Edits leave records behind (more than 1 MiB of them), answers of cards
    // taking turns move long runs (more than 65,536 answers), new layouts fill
    // the table (more than 65,536): each is gathered on its way.
    for (int edit = 0; edit < 400; ++edit) {
        const auto at = static_cast<std::int64_t>(gen() % model.size());
        Karte k = someCard(gen, 4000);
        kartei.replaceCard(at, k);
        k.nummer = model[static_cast<std::size_t>(at)].nummer;
        model[static_cast<std::size_t>(at)] = k;
    }
    expectCards(kartei, model, "after the edits");
    for (int answer = 0; answer < 3000; ++answer) {
        const std::int64_t at = answer % 2 ? 3 : 5;
        const bool known = answer % 3 != 0;
        kartei.recordAnswer(at, known, t0 + answer * kSecond);
        model[static_cast<std::size_t>(at)].recordAnswer(known, t0 + answer * kSecond);
    }
    expectCards(kartei, model, "after the answers");
    for (int layout = 0; layout < 70'000; ++layout) {
        const std::int64_t at = layout % 4;
        kartei.setLayout(at, layout % 2 == 1, layoutOf(layout));
        (layout % 2 ? model[at].layoutHinten : model[at].layoutVorne) = layoutOf(layout);
    }
    expectCards(kartei, model, "after the layouts");
    kartei.deleteRange(10, 19);
    model.erase(model.begin() + 10, model.begin() + 20);
    expectCards(kartei, model, "after the deletion");

    Kartei copy;
    copy.addCard(someCard(gen, 9000));
    copy = kartei;
    expectCards(copy, model, "in a copy assigned over another");
    EXPECT_EQ(copy.toBytes(), kartei.toBytes());
}

TEST(CardStore, AMergeKeepsTheLayoutsAndAnswersOfBothFiles) {
    std::mt19937 gen(12);
    Kartei other;
    for (int i = 0; i < 30; ++i)
        other.addCard(someCard(gen, 20));
    const fs::path file =
        fs::temp_directory_path() / ("vokabrix-card-store-" + std::to_string(::getpid()) + ".lrn");
    ASSERT_TRUE(other.save(file.string(), SaveOptions{false}));
    // The file's cards as a load into an empty card file gives them.
    Kartei alone;
    ASSERT_TRUE(alone.load(file.string(), "m"));

    for (std::size_t twoParts : {std::size_t{4u << 20}, std::size_t{0}}) {
        Kartei::setTwoPartMinimum(twoParts);
        Kartei kartei;
        std::vector<Karte> model;
        for (int i = 0; i < 7; ++i) {
            Karte k = someCard(gen, 30);
            k.layoutHinten = layoutOf(100 + i); // layouts the other file does not have
            kartei.addCard(k);
            model.push_back(kartei.cardCopyAt(i));
        }
        ASSERT_TRUE(kartei.load(file.string(), "m"));
        for (std::size_t i = 0; i < alone.size(); ++i) {
            Karte k = alone.cardCopyAt(static_cast<std::int64_t>(i));
            k.nummer = static_cast<std::int32_t>(model.size());
            model.push_back(k);
        }
        expectCards(kartei, model, twoParts ? "merged front to back" : "merged in two parts");
    }
    Kartei::setTwoPartMinimum(4u << 20);
    fs::remove(file);
}
