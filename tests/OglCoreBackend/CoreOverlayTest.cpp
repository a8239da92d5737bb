/*
 * Checks text drawing against a software model: the test renders one letter through the engine,
 * then recomputes its 256 pixels from the font's own glyph image and compares the two. Bilinear
 * does the work of the texture unit, and Describe formats the pixels that differ. The script has
 * to be parsed before the glyph image can be fetched, and frames must pass before the window is
 * read back. Without the font file the test is skipped.
 */
#include "CoreEngine.h"

#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/main/TextOverlay.h"

#include "trivetutils/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

using TrivetTest::CoreEngine;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	char const * const DejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

	std::string Describe( Rgb const & p_pixel )
	{
		return "(" + std::to_string( p_pixel.r ) + ", " + std::to_string( p_pixel.g ) + ", " + std::to_string( p_pixel.b ) + ")";
	}

	//! Channel c (0 luminance, 1 alpha) of the glyph image, filtered bilinearly at texel coordinates (s, t).
	float Bilinear( Trivet::Resources::Image const & p_image, float p_fS, float p_fT, int p_iChannel )
	{
		int const l_iWidth = int( p_image.GetWidth() );
		int const l_iHeight = int( p_image.GetHeight() );
		// Coordinates outside the image are clamped, so the outermost texel repeats and the buffer
		// is not read out of range.
		auto l_texel = [&]( int p_iX, int p_iY )
		{
			p_iX = std::min( std::max( p_iX, 0 ), l_iWidth - 1 );
			p_iY = std::min( std::max( p_iY, 0 ), l_iHeight - 1 );
			return float( p_image.GetBuffer()[( std::size_t( p_iY ) * l_iWidth + p_iX ) * 2 + p_iChannel] ) / 255.0f;
		};
		// Texel n has its centre at n + 0.5. The shift turns s = 17 into 16.5, which weights
		// texels 16 and 17 by one half each.
		float const l_fX = p_fS - 0.5f;
		float const l_fY = p_fT - 0.5f;
		// The floor keeps the fraction within 0 to 1 below zero too: s = 0.25 gives texel -1 and
		// fraction 0.75, where a plain cast would give texel 0 and fraction -0.25.
		int const l_iX = int( std::floor( l_fX ) );
		int const l_iY = int( std::floor( l_fY ) );
		float const l_fA = l_fX - float( l_iX );
		float const l_fB = l_fY - float( l_iY );
		return ( 1 - l_fA ) * ( 1 - l_fB ) * l_texel( l_iX, l_iY ) + l_fA * ( 1 - l_fB ) * l_texel( l_iX + 1, l_iY )
			+ ( 1 - l_fA ) * l_fB * l_texel( l_iX, l_iY + 1 ) + l_fA * l_fB * l_texel( l_iX + 1, l_iY + 1 );
	}
}

TEST( CoreOverlay, ATextOverlayCoversThePixelsOfFreeTypesGlyph )
{
	if ( !std::filesystem::exists( DejaVuSans ) )
	{
		GTEST_SKIP() << DejaVuSans << " is not installed";
	}

	CoreEngine l_engine;
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::filesystem::copy_file( DejaVuSans, l_engine.GetFolder().File( "DejaVuSans.ttf" ) );
	// One "A" whose cell is 16 x 16 pixels, its top-left corner at pixel (16, 16) of the 64 x 64 window.
	ASSERT_TRUE( l_engine.Parse( "material White\n{\n\tpass\n\t{\n\t\tambient 1 1 1 1\n\t}\n}\n"
		"font Sans\n{\n\tfile DejaVuSans.ttf\n\theight 16\n}\n"
		"text_overlay Title\n{\n\tfont Sans\n\tmaterial White\n\ttext A\n\tposition 0.25 0.75\n\tsize 0.25 0.25\n}\n", "overlay.tscn" ) );
	std::shared_ptr< Trivet3D::TextOverlay > l_pOverlay = std::dynamic_pointer_cast< Trivet3D::TextOverlay >( Trivet3D::OverlayManager::GetSingleton().GetOverlay( "Title" ) );
	ASSERT_TRUE( l_pOverlay && l_pOverlay->GetFont() && l_pOverlay->GetFont()->GetImage() );
	std::shared_ptr< Trivet::Resources::Image > l_pGlyphs = l_pOverlay->GetFont()->GetImage();
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 4 ) );
	int l_iWidth = 0;
	int l_iHeight = 0;
	std::vector< Rgb > const l_arrayImage = l_engine.Image( 0, l_iWidth, l_iHeight );
	ASSERT_EQ( 64u * 64u, l_arrayImage.size() );
	// The glyph cell of "A" (code 65: column 1, row 4), sampled half a texel inside its edges.
	float const l_fCell = 16.0f;
	float const l_fU0 = 1.0f * l_fCell + 0.5f;
	float const l_fU1 = 2.0f * l_fCell - 0.5f;
	float const l_fV0 = 4.0f * l_fCell + 0.5f;
	float const l_fV1 = 5.0f * l_fCell - 0.5f;
	int l_iInked = 0;
	int l_iDiffering = 0;
	std::string l_strReport;

	for ( int j = 0; j < 16; ++j )
	{
		for ( int i = 0; i < 16; ++i )
		{
			// For i = 0 to 15 this runs from about 16.97 to 31.03, so the filter blends columns 16
			// to 31 only and no neighbouring glyph bleeds in.
			float const l_fS = l_fU0 + ( float( i ) + 0.5f ) / 16.0f * ( l_fU1 - l_fU0 );
			float const l_fT = l_fV0 + ( float( j ) + 0.5f ) / 16.0f * ( l_fV1 - l_fV0 );
			float const l_fL = Bilinear( *l_pGlyphs, l_fS, l_fT, 0 );
			float const l_fA = Bilinear( *l_pGlyphs, l_fS, l_fT, 1 );
			// White text times the glyph (luminance, alpha), blended over the 0.5 grey clear colour.
			float const l_fExpected = l_fL * l_fA + 0.5f * ( 1.0f - l_fA );
			Rgb const & l_pixel = l_arrayImage[std::size_t( ( 16 + j ) * 64 + 16 + i )];
			// A blank glyph would match the grey background everywhere, so the inked pixels are
			// counted to prove that a letter was compared.
			l_iInked += l_fA > 0.5f ? 1 : 0;

			if ( !Near( l_pixel, l_fExpected, l_fExpected, l_fExpected, 8 ) )
			{
				++l_iDiffering;
				// Differences are collected into one message instead of up to 256 separate
				// failures.
				l_strReport += " (" + std::to_string( i ) + "," + std::to_string( j ) + ")=" + Describe( l_pixel ) + "~" + std::to_string( int( l_fExpected * 255.0f ) );
			}
		}
	}

	EXPECT_GT( l_iInked, 10 );
	EXPECT_EQ( 0, l_iDiffering ) << l_strReport;
	// Outside the text, the clear colour.
	EXPECT_TRUE( Near( l_arrayImage[5 * 64 + 5], 0.5f, 0.5f, 0.5f, 1 ) );
	EXPECT_TRUE( Near( l_arrayImage[40 * 64 + 40], 0.5f, 0.5f, 0.5f, 1 ) );
}
