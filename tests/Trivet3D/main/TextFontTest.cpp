/*
 * Checks how a text font turns a string into textured quads: the material it sets up, the exact
 * vertices and indices it writes, the pen movement for control codes, and the cases where it draws
 * nothing. DisplayText fills vertex and index buffers that are static and shared by all text
 * fonts, so the tests read the result back through Vertex and compare it with the atlas cell
 * computed by Cell. The recorded back-end calls show what was created and drawn. Since the buffers
 * outlive a single font, the fixture releases them after each test.
 */
#include "RecordingFixture.h"

#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Font.h"
#include "trivetutils/Image.h"
#include "trivetutils/ImageManager.h"

#include <cstring>
#include <tuple>

using Trivet::Math::Colour;
typedef Trivet3D::TextFont::Point2 Point2;

namespace
{
	// Mirrors one vertex in the buffer: five fields of four bytes, 20 in all, which is the stride
	// the declaration must report. The order of the fields matters, because Vertex copies raw
	// bytes over them.
	struct GlyphVertex
	{
		float x;
		float y;
		uint32_t colour;
		float u;
		float v;
	};

	class TextFont : public TrivetTest::RecordingFixture
	{
	protected:
		TextFont()
			: m_pFont( LoadDejaVu() )
		{
		}

		~TextFont()override
		{
			// The body of this destructor runs before the base fixture is torn down, so the static
			// buffers are given back first and do not leak into the next test.
			Trivet3D::TextFont::ReleaseBuffers();
		}

		//! Vertex i of the shared buffer.
		static GlyphVertex Vertex( uint32_t i )
		{
			GlyphVertex l_vertex;
			// The offset counts buffer elements, five to a vertex, so vertex 3 starts at element
			// 15. The bytes are copied because the colour is an integer stored among floats.
			std::memcpy( &l_vertex, Trivet3D::TextFont::GetVertexBuffer()->GetBuffer() + i * Trivet3D::TextFont::VertexFloats, sizeof( l_vertex ) );
			return l_vertex;
		}

		//! The inset texture coordinates of the cell of glyph c, for a texture of p_uiWidth texels.
		static void Cell( unsigned char c, unsigned int p_uiWidth, float & p_fUA, float & p_fUB, float & p_fVA, float & p_fVB )
		{
			// Half a texel keeps sampling away from the neighbouring cells. Code 0xC9 is 201, so
			// it lies in column 201 % 16 = 9 and row 201 / 16 = 12; with 256 texels its left edge
			// is 9 / 16 + 0.5 / 256 = 0.564453125.
			float l_fInset = 0.5f / float( p_uiWidth );
			p_fUA = float( c % 16 ) / 16.0f + l_fInset;
			p_fUB = float( c % 16 + 1 ) / 16.0f - l_fInset;
			p_fVA = float( c / 16 ) / 16.0f + l_fInset;
			p_fVB = float( c / 16 + 1 ) / 16.0f - l_fInset;
		}

		std::vector< std::string > DrawCalls()const
		{
			return Calls( "RenderSystem::DrawIndexedPrimitives" );
		}

	protected:
		std::shared_ptr< Trivet::Resources::Font > m_pFont;
	};
}

// Two fonts of the same name must share one material, pass and texture unit; the second one finds
// the unit in place and adds none.
TEST_F( TextFont, MaterialCarriesTheGlyphUnitOnce )
{
	ASSERT_TRUE( m_pFont );
	Trivet3D::TextFont l_first( &Fonts(), "DejaVu" );
	Trivet3D::TextFont l_second( &Fonts(), "DejaVu" );
	Trivet3D::MaterialPtr l_pMaterial = Materials().GetElement( "DejaVu" );
	// The pointer is used right below, so the test stops here if the material is missing.
	ASSERT_TRUE( l_pMaterial );
	EXPECT_EQ( l_pMaterial, l_first.GetMaterial() );
	EXPECT_EQ( l_pMaterial, l_second.GetMaterial() );
	ASSERT_EQ( 1u, l_pMaterial->GetNbPasses() );
	Trivet3D::PassPtr l_pPass = l_pMaterial->GetPass( 0 );
	ASSERT_EQ( 1u, l_pPass->GetNbTexUnits() );
	Trivet3D::TextureUnitPtr l_pUnit = l_pPass->GetTextureUnit( 0 );
	EXPECT_EQ( l_pUnit, l_first.GetTextureUnit() );
	EXPECT_EQ( l_pUnit, l_second.GetTextureUnit() );
	EXPECT_EQ( m_pFont->GetImage(), l_pUnit->GetImage() );
	EXPECT_EQ( m_pFont->GetImage(), l_first.GetImage() );
	EXPECT_EQ( 256u, l_pUnit->GetWidth() );
	// Ordinary alpha blending: the glyph is weighted by its alpha and what lies behind it by the
	// rest.
	EXPECT_EQ( Trivet3D::Pass::eSrcBlendSrcAlpha, l_pPass->GetSrcBlendFactor() );
	EXPECT_EQ( Trivet3D::Pass::eDstBlendInvSrcAlpha, l_pPass->GetDstBlendFactor() );
	// Texture and vertex colour are multiplied, for colour and for alpha alike, which is how the
	// colour given to DisplayText tints the glyphs.
	EXPECT_EQ( Trivet3D::TextureUnit::eRgbModeModulate, l_pUnit->GetRgbMode() );
	EXPECT_EQ( Trivet3D::TextureUnit::eArgumentTexture, l_pUnit->GetRgbArgument( 0 ) );
	EXPECT_EQ( Trivet3D::TextureUnit::eArgumentDiffuse, l_pUnit->GetRgbArgument( 1 ) );
	EXPECT_EQ( Trivet3D::TextureUnit::eAlphaModeModulate, l_pUnit->GetAlpMode() );
	EXPECT_EQ( Trivet3D::TextureUnit::eArgumentTexture, l_pUnit->GetAlpArgument( 0 ) );
	EXPECT_EQ( Trivet3D::TextureUnit::eArgumentDiffuse, l_pUnit->GetAlpArgument( 1 ) );
	EXPECT_TRUE( Errors().empty() );
}

TEST_F( TextFont, ExactVerticesAndIndicesOfAShortText )
{
	Trivet3D::TextFont l_font( &Fonts(), "DejaVu" );
	// Removes the calls of the font's set-up; the buffers do not exist yet and are created by the
	// first DisplayText, so they still appear in the list.
	m_pLog->Clear();
	l_font.DisplayText( "AB", Point2( 0.1f, 0.5f ), Point2( 0.4f, 0.2f ), Colour( 1.0f, 0.5f, 0.25f, 0.75f ) );

	EXPECT_EQ( ( std::vector< std::string >{ "Create VertexBuffer", "Create IndexBuffer", "VertexBuffer::Initialise 2", "IndexBuffer::Initialise 1", "VertexBuffer::Lock 0 0 2", "VertexBuffer::Unlock",
		"VertexBuffer::Activate", "IndexBuffer::Activate", "RenderSystem::DrawIndexedPrimitives 0 0 0 0 4", "IndexBuffer::Deactivate", "VertexBuffer::Deactivate" } ),
		( [this]()
		{
			// Keeps the buffer and draw calls in their order and leaves out the others, such as
			// those that apply the material.
			std::vector< std::string > l_arrayReturn;

			for ( std::string const & l_strCall : m_pLog->Calls() )
			{
				if ( l_strCall.find( "Buffer" ) != std::string::npos || l_strCall.find( "DrawIndexed" ) != std::string::npos )
				{
					l_arrayReturn.push_back( l_strCall );
				}
			}

			return l_arrayReturn;
		} )() );

	// Both buffers at their full capacity.
	std::shared_ptr< Trivet3D::VertexBuffer > l_pVertices = Trivet3D::TextFont::GetVertexBuffer();
	std::shared_ptr< Trivet3D::IndexBuffer > l_pIndices = Trivet3D::TextFont::GetIndexBuffer();
	ASSERT_TRUE( l_pVertices && l_pIndices );
	// Room for 256 glyphs of 4 vertices with 5 elements each: 256 * 4 * 5 = 5120.
	EXPECT_EQ( 5120u, l_pVertices->GetSize() );
	EXPECT_EQ( 5120u, l_pVertices->GetFilled() );
	EXPECT_EQ( 20u, l_pVertices->GetDeclaration().GetStride() );
	// Six indices for each of 256 quads make 1536. The size is asserted because the loop below
	// reads that far through a plain pointer.
	ASSERT_EQ( 1536u, l_pIndices->GetSize() );
	ASSERT_EQ( 1536u, l_pIndices->GetFilled() );

	// The indices are complete for all 256 quads although only two are drawn, so they do not
	// depend on the text. Quad 1 reads 4, 5, 6, 6, 5, 7: two triangles that share the edge from 5
	// to 6.
	for ( unsigned int q = 0; q < 256; ++q )
	{
		unsigned int const * l_pQuad = l_pIndices->GetBuffer() + 6 * q;
		unsigned int b = 4 * q;
		ASSERT_EQ( ( std::vector< unsigned int >{ b, b + 1, b + 2, b + 2, b + 1, b + 3 } ), std::vector< unsigned int >( l_pQuad, l_pQuad + 6 ) ) << "quad " << q;
	}

	// Each of the two characters gets half the width; glyphs hang below the pen.
	float const l_fX[2][4] = { { 0.1f, 0.3f, 0.1f, 0.3f }, { 0.3f, 0.5f, 0.3f, 0.5f } };
	// The upper corners lie at the pen and the lower ones a glyph height beneath it: 0.5 - 0.2 =
	// 0.3.
	float const l_fY[4] = { 0.5f, 0.5f, 0.3f, 0.3f };

	for ( unsigned int g = 0; g < 2; ++g )
	{
		float uA, uB, vA, vB;
		Cell( static_cast< unsigned char >( 'A' + g ), 256, uA, uB, vA, vB );
		// The corners run upper left, upper right, lower left, lower right, so u alternates while
		// v changes after the second one.
		float const l_fU[4] = { uA, uB, uA, uB };
		float const l_fV[4] = { vA, vA, vB, vB };

		for ( unsigned int k = 0; k < 4; ++k )
		{
			SCOPED_TRACE( "glyph " + std::to_string( g ) + " vertex " + std::to_string( k ) );
			GlyphVertex l_vertex = Vertex( 4 * g + k );
			EXPECT_FLOAT_EQ( l_fX[g][k], l_vertex.x );
			EXPECT_FLOAT_EQ( l_fY[k], l_vertex.y );
			// Packed as alpha, red, green, blue, with fractions cut off: 0.75 * 255 = 191.25 gives
			// BF, 1.0 gives FF, 127.5 gives 7F and 63.75 gives 3F.
			EXPECT_EQ( 0xBFFF7F3Fu, l_vertex.colour );
			EXPECT_FLOAT_EQ( l_fU[k], l_vertex.u );
			EXPECT_FLOAT_EQ( l_fV[k], l_vertex.v );
		}
	}
}

TEST_F( TextFont, GlyphCoordinatesPointAtTheGlyphCell )
{
	Trivet3D::TextFont l_font( &Fonts(), "DejaVu" );
	l_font.DisplayText( "A", Point2( 0.0f, 1.0f ), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	GlyphVertex l_first = Vertex( 0 );
	GlyphVertex l_last = Vertex( 3 );
	// Code 65: column 1, row 4 of the 16 x 16 grid, half a texel inside the cell.
	EXPECT_FLOAT_EQ( 1.0f / 16.0f + 0.5f / 256.0f, l_first.u );
	EXPECT_FLOAT_EQ( 4.0f / 16.0f + 0.5f / 256.0f, l_first.v );
	EXPECT_FLOAT_EQ( 2.0f / 16.0f - 0.5f / 256.0f, l_last.u );
	EXPECT_FLOAT_EQ( 5.0f / 16.0f - 0.5f / 256.0f, l_last.v );

	// The texels under those coordinates hold the glyph: coverage inside A's cell, none in the space's.
	std::shared_ptr< Trivet::Resources::Image > l_pImage = l_font.GetImage();
	ASSERT_TRUE( l_pImage );
	unsigned int const l_uiWidth = l_pImage->GetWidth();
	// Sums the first of the two values stored per texel over a rectangle. The width serves for
	// both axes, as the atlas is square. Conversion truncates, so the span from 16.5 to 31.5
	// covers columns 16 to 30.
	auto l_coverage = [&]( float p_fUA, float p_fVA, float p_fUB, float p_fVB )
	{
		unsigned int l_uiSum = 0;

		for ( unsigned int y = unsigned( p_fVA * l_uiWidth ); y < unsigned( p_fVB * l_uiWidth ); ++y )
		{
			for ( unsigned int x = unsigned( p_fUA * l_uiWidth ); x < unsigned( p_fUB * l_uiWidth ); ++x )
			{
				l_uiSum += l_pImage->GetBuffer()[2 * ( y * l_uiWidth + x )];
			}
		}

		return l_uiSum;
	};
	EXPECT_GT( l_coverage( l_first.u, l_first.v, l_last.u, l_last.v ), 1000u );
	float uA, uB, vA, vB;
	Cell( ' ', l_uiWidth, uA, uB, vA, vB );
	// The space is code 32, column 0 of row 2, and its cell must be empty.
	EXPECT_EQ( 0u, l_coverage( uA, vA, uB, vB ) );
}

TEST_F( TextFont, PenMovesAndControlCodes )
{
	Trivet3D::TextFont l_font( &Fonts(), "DejaVu" );
	// One text with the glyphs it must produce; characters that only move the pen are not listed.
	struct Case
	{
		char const * m_szName;
		std::string m_strText;
		Point2 m_ptSize;
		// Code and first vertex of every glyph written.
		std::vector< std::tuple< unsigned char, float, float > > m_arrayGlyphs;
	};
	// The glyph width is the given width divided by the number of characters, control codes
	// included: five in the first text, so 0.2 each. The vertical tab drops the pen four lines,
	// from 1.0 to 0.6, and keeps its x. In the second text a tab skips four widths of 0.1 and is
	// then drawn at 0.5, a line feed goes to the start of the next line, and a carriage return
	// goes back on the same line, so D lands on C.
	std::vector< Case > const l_cases =
	{
		{ "space and vertical tab only move the pen", "A B\vC", Point2( 1.0f, 0.1f ), { { 'A', 0.0f, 1.0f }, { 'B', 0.4f, 1.0f }, { 'C', 0.6f, 0.6f } } },
		{ "tab, line feed and carriage return draw their own code", "A\tB\nC\rD", Point2( 0.7f, 0.1f ),
			{ { 'A', 0.0f, 1.0f }, { 9, 0.5f, 1.0f }, { 'B', 0.6f, 1.0f }, { 10, 0.0f, 0.9f }, { 'C', 0.1f, 0.9f }, { 13, 0.0f, 0.9f }, { 'D', 0.1f, 0.9f } } },
		{ "bytes above 127 are codes of their own", "\xC9", Point2( 0.5f, 0.5f ), { { 0xC9, 0.0f, 1.0f } } },
	};

	for ( Case const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_szName );
		m_pLog->Clear();
		l_font.DisplayText( l_case.m_strText, Point2( 0.0f, 1.0f ), l_case.m_ptSize, Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
		// The last number counts triangles, two for each glyph drawn: the three glyphs of the
		// first text give 6, its space and vertical tab none.
		EXPECT_EQ( std::vector< std::string >{ "RenderSystem::DrawIndexedPrimitives 0 0 0 0 " + std::to_string( 2 * l_case.m_arrayGlyphs.size() ) }, DrawCalls() );

		for ( std::size_t g = 0; g < l_case.m_arrayGlyphs.size(); ++g )
		{
			float uA, uB, vA, vB;
			Cell( std::get< 0 >( l_case.m_arrayGlyphs[g] ), 256, uA, uB, vA, vB );
			GlyphVertex l_vertex = Vertex( uint32_t( 4 * g ) );
			// Only the upper left corner is compared, with a small tolerance for rounding in the
			// pen's arithmetic.
			EXPECT_NEAR( std::get< 1 >( l_case.m_arrayGlyphs[g] ), l_vertex.x, 1.0e-6f ) << "glyph " << g;
			EXPECT_NEAR( std::get< 2 >( l_case.m_arrayGlyphs[g] ), l_vertex.y, 1.0e-6f ) << "glyph " << g;
			EXPECT_FLOAT_EQ( uA, l_vertex.u ) << "glyph " << g;
			EXPECT_FLOAT_EQ( vA, l_vertex.v ) << "glyph " << g;
		}
	}

	// Only spaces: nothing to draw.
	m_pLog->Clear();
	l_font.DisplayText( "   ", Point2( 0.0f, 1.0f ), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	EXPECT_TRUE( DrawCalls().empty() );
}

// The buffers hold 256 glyphs, so the remaining 44 of 300 characters are dropped, and 256 * 2 =
// 512 triangles are drawn.
TEST_F( TextFont, LongTextsAreCutAfter256Glyphs )
{
	Trivet3D::TextFont l_font( &Fonts(), "DejaVu" );
	std::string l_strText;

	for ( int i = 0; i < 300; ++i )
	{
		l_strText += char( 'a' + i % 26 );
	}

	m_pLog->Clear();
	l_font.DisplayText( l_strText, Point2( 0.0f, 1.0f ), Point2( 1.0f, 0.1f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	EXPECT_EQ( std::vector< std::string >{ "RenderSystem::DrawIndexedPrimitives 0 0 0 0 512" }, DrawCalls() );
	float uA, uB, vA, vB;
	// Character 255 is the last one drawn, and its lower right corner is vertex 4 * 255 + 3 =
	// 1023.
	Cell( static_cast< unsigned char >( l_strText[255] ), 256, uA, uB, vA, vB );
	EXPECT_FLOAT_EQ( uB, Vertex( 1023 ).u );
	EXPECT_FLOAT_EQ( vB, Vertex( 1023 ).v );
	// The width is shared among all 300 characters, including those cut off, so the drawn text
	// ends at 256 / 300 of it.
	EXPECT_NEAR( 256.0f / 300.0f, Vertex( 1023 ).x, 1.0e-5f );
}

TEST_F( TextFont, FontsThatCannotDrawDrawNothing )
{
	// An unknown font: a material, but no unit.
	Trivet3D::TextFont l_unknown( &Fonts(), "Nowhere" );
	EXPECT_EQ( "Nowhere", l_unknown.GetFontName() );
	EXPECT_FALSE( l_unknown.GetFont() );
	EXPECT_FALSE( l_unknown.GetTextureUnit() );
	ASSERT_TRUE( l_unknown.GetMaterial() );
	EXPECT_EQ( 0u, l_unknown.GetMaterial()->GetPass( 0 )->GetNbTexUnits() );
	// Without a texture unit the call must return before it creates any buffer, which the empty
	// list of VertexBuffer calls confirms.
	l_unknown.DisplayText( "text", Point2(), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );

	// An empty name: refused, no material named "".
	Trivet3D::TextFont l_empty( &Fonts(), "" );
	EXPECT_FALSE( l_empty.GetMaterial() );
	EXPECT_FALSE( Materials().HasElement( "" ) );
	l_empty.DisplayText( "text", Point2(), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );

	EXPECT_TRUE( Calls( "VertexBuffer" ).empty() );
	EXPECT_TRUE( DrawCalls().empty() );
	// Only the empty name is reported as an error; the unknown font stays silent.
	EXPECT_EQ( std::vector< std::string >{ "TextFont :: TextFont - A text font needs a font name" }, Errors() );
}

TEST_F( TextFont, ANewRenderSystemGetsNewBuffers )
{
	Trivet3D::TextFont l_font( &Fonts(), "DejaVu" );
	l_font.DisplayText( "A", Point2(), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	// Holding this pointer keeps the first buffer alive, so a later buffer cannot reuse its
	// address and make the final comparison meaningless.
	std::shared_ptr< Trivet3D::VertexBuffer > l_pFirst = Trivet3D::TextFont::GetVertexBuffer();
	ASSERT_TRUE( l_pFirst );
	m_pLog->Clear();
	l_font.DisplayText( "B", Point2(), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	EXPECT_EQ( l_pFirst, Trivet3D::TextFont::GetVertexBuffer() );
	// The second text writes into the existing buffers and creates nothing.
	EXPECT_TRUE( Calls( "Create" ).empty() );

	// Released buffers go back to the buffer manager and are built again by the next text.
	Trivet3D::TextFont::ReleaseBuffers();
	EXPECT_FALSE( Trivet3D::TextFont::GetVertexBuffer() );
	EXPECT_FALSE( Trivet3D::BufferManager::HasBuffer( l_pFirst.get() ) );
	l_font.DisplayText( "C", Point2(), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	EXPECT_TRUE( Trivet3D::TextFont::GetVertexBuffer() );
	EXPECT_NE( l_pFirst, Trivet3D::TextFont::GetVertexBuffer() );
}

// Does not use the fixture, because that would bring a render system with it.
TEST( TextFontWithoutRenderSystem, LogsInsteadOfFailing )
{
	// Fails at once if an earlier test left its render system behind.
	ASSERT_EQ( nullptr, Trivet3D::RenderSystem::GetSingletonPtr() );
	TrivetTest::LogCapture l_log;
	// Declared before the fonts, which are loaded with it, and so destroyed after them.
	Trivet::Resources::ImageManager l_images;
	Trivet::Resources::FontManager l_fonts;
	ASSERT_TRUE( l_fonts.LoadFont( "DejaVu", TrivetTest::c_szDejaVuSans, 12, &l_images ) );
	Trivet3D::TextFont l_font( &l_fonts, "DejaVu" );
	EXPECT_FALSE( l_font.GetMaterial() );
	EXPECT_FALSE( l_font.GetTextureUnit() );
	l_font.DisplayText( "A", Point2(), Point2( 1.0f, 1.0f ), Colour( 1.0f, 1.0f, 1.0f, 1.0f ) );
	EXPECT_FALSE( Trivet3D::TextFont::Initialise() );
	// Two messages in all, one from the constructor and one from Initialise: DisplayText returned
	// without logging anything.
	EXPECT_EQ( ( std::vector< std::string >{ "***ERROR*** TextFont :: TextFont - No render system: font DejaVu gets no material", "***ERROR*** TextFont :: Initialise - No render system to create the text buffers" } ), l_log.Messages() );
}
