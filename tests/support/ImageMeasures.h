#pragma once

// Measures of pictures for the tests of the artwork, the controls and the editor.

#include <juce_graphics/juce_graphics.h>

#include <cmath>

/** Whether two images have the same size and every pixel the same. */
inline bool samePixels(const juce::Image& a, const juce::Image& b)
{
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

/** How many pixels of two images of the same size differ. */
inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    int count = 0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            count += a.getPixelAt(x, y) != b.getPixelAt(x, y) ? 1 : 0;
    return count;
}

/** Mean absolute difference of the colour channels of two images of the same size, 0 to 255. */
inline double meanDifference(const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt(x, y);
            const auto q = b.getPixelAt(x, y);
            sum += std::abs(p.getRed() - q.getRed()) + std::abs(p.getGreen() - q.getGreen()) +
                   std::abs(p.getBlue() - q.getBlue());
        }
    return sum / (3.0 * a.getWidth() * a.getHeight());
}

/** Mean absolute Laplacian of the brightness per pixel, 0 to 1020: how much fine detail a picture
    has. A picture enlarged from a smaller one has less than one drawn at its size. */
inline double meanLaplacian(const juce::Image& image)
{
    const juce::Image::BitmapData pixels(image, juce::Image::BitmapData::readOnly);
    auto brightness = [&pixels](int x, int y)
    { return 255.0 * pixels.getPixelColour(x, y).getPerceivedBrightness(); };
    double sum = 0.0;
    for (int y = 1; y + 1 < image.getHeight(); ++y)
        for (int x = 1; x + 1 < image.getWidth(); ++x)
            sum += std::abs(brightness(x - 1, y) + brightness(x + 1, y) + brightness(x, y - 1) +
                            brightness(x, y + 1) - 4.0 * brightness(x, y));
    return sum / ((image.getWidth() - 2) * (image.getHeight() - 2));
}
