// The pictures' cards: the keyword loop and the post-processing menu take each picture's options
// as the picture reads them (the same words, each with as many values, every one of them
// required: the fields after an option are its values whatever they hold), so that a card the
// loop passes holds nothing the picture does not take, and a card the picture takes is never
// refused before it; the error map reads the contour map's options.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "narvel/graphics/graphics.hpp"
#include "narvel/graphics/picture_cards.hpp"

namespace picture_cards_test {

namespace {

using narvel::picturecards::kPictureCards;

TEST(PictureCards, TheLoopTakesWhatEachPictureReads) {
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        const auto loose = narvel::picturecards::loop_options(k);
        const auto strict = kPictureCards[k - 1].MORE;
        ASSERT_EQ(loose.size(), strict.size());
        for (const ffld::Option& o : strict) {
            SCOPED_TRACE(std::string(o.WORD));
            const auto l = std::find_if(loose.begin(), loose.end(), [&o](const ffld::Option& x) { return x.WORD == o.WORD; });
            ASSERT_NE(l, loose.end());
            EXPECT_EQ(l->FIELDS.size(), o.FIELDS.size());
            EXPECT_EQ(l->REQUIRED, -1);
            EXPECT_EQ(o.REQUIRED, -1);
            EXPECT_EQ(l->REPEAT, ffld::Repeat::again);
            EXPECT_EQ(o.REPEAT, ffld::Repeat::again);
        }
        // The post-processing menu's card of the same picture.
        const ffld::CardShape& post = narvel::post_cards()[static_cast<std::size_t>(k - 1)];
        EXPECT_EQ(post.MORE.data(), loose.data());
        EXPECT_EQ(post.NAME, kPictureCards[k - 1].NAME);
    }
    EXPECT_EQ(narvel::error_map_card().MORE.data(), kPictureCards[1].MORE.data());
    EXPECT_TRUE(narvel::error_map_card().OPTIONS.empty());  // no keyword is a go-ahead for the map
}

}  // namespace

}  // namespace picture_cards_test
