// Every icon of the suite draws at the size a button asks, large or small.
#include "platform/ui/SuiteIcons.h"

#include <QImage>
#include <QPixmap>

#include <gtest/gtest.h>

namespace {

using platform::ui::SuiteIcon;

constexpr SuiteIcon kIcons[] = {SuiteIcon::Program,    SuiteIcon::Customers,       SuiteIcon::Prints,
                                SuiteIcon::Settings,   SuiteIcon::Winning,         SuiteIcon::Email,
                                SuiteIcon::Close,      SuiteIcon::Operators,       SuiteIcon::Concessionaires,
                                SuiteIcon::Back,       SuiteIcon::Parameters,      SuiteIcon::Update,
                                SuiteIcon::Assistance, SuiteIcon::About,           SuiteIcon::SystemInfo};

// The share of the picture's pixels that are not transparent.
double covered(const QImage& image)
{
    int opaque = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            opaque += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return double(opaque) / (image.width() * image.height());
}

class SuiteIcons : public ::testing::TestWithParam<int> {};

TEST_P(SuiteIcons, EveryIconFillsTheSizeAsked)
{
    const int side = GetParam();
    for (const SuiteIcon icon : kIcons) {
        SCOPED_TRACE(static_cast<int>(icon));
        const QPixmap pixmap = platform::ui::suiteIcon(icon).pixmap(side, side);
        ASSERT_FALSE(pixmap.isNull());
        EXPECT_EQ(pixmap.size(), QSize(side, side));
        // Drawn to the asked size, not a small picture in the middle of it.
        EXPECT_GT(covered(pixmap.toImage()), 0.7);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SuiteIcons, ::testing::Values(16, 32, 96, 160));

} // namespace
