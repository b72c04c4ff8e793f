// Saves recipes "w1", "w2", … into the recipes.json given, one save after the
// other, until it is killed. The kill test's victim.
#include "persistence/RecipeStore.h"

#include <QCoreApplication>
#include <QUuid>

#include <cstdio>

using namespace quadrel;

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quadrel_store_writer <recipes.json>\n");
        return 2;
    }
    RecipeStore store(QString::fromLocal8Bit(argv[1]));
    for (int i = 1;; ++i) {
        SplitRecipe recipe{QUuid::createUuid(),
                           QStringLiteral("w%1").arg(i),
                           SplitLayout::twoColumns,
                           SplitRatio::equal,
                           {{QStringLiteral("org.example.A"), QStringLiteral("A")},
                            {QStringLiteral("org.example.B"), QStringLiteral("B")}},
                           std::nullopt};
        store.add(recipe);
        if (store.errorMessage()) {
            std::fprintf(stderr, "%s\n", qPrintable(*store.errorMessage()));
            return 1;
        }
    }
}
