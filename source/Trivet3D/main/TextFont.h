#pragma once

#include "Trivet3D/render_system/BufferElementDeclaration.h"

#include "trivetutils/MemoryTraced.h"
#include "trivetutils/Point.h"
#include "trivetutils/String.h"

#include <cstdint>
#include <memory>

namespace Trivet
{
	namespace Math
	{
		class Colour;
	}

	namespace Resources
	{
		class Font;
		class FontManager;
		class Image;
	}
}

namespace Trivet3D
{
	class IndexBuffer;
	class Material;
	class RenderSystem;
	class TextureUnit;
	class VertexBuffer;

	//! Draws text with a font's glyph image: a material named like the font carries the image on a texture
	//! unit of its first pass, and one vertex and one index buffer shared by every text font hold up to
	//! 256 glyph quads.
	/*!
	The glyph image is a 16 x 16 grid of cells; glyph c has the cell of column c mod 16 and row c div 16,
	rows from the top. A quad's first vertex takes the top-left corner of its cell, so a glyph hangs below
	the pen in the overlays' projection, where y grows upwards: DisplayText takes the top-left corner of
	its first line and lays one line out over the width of the rectangle (each character, spaces
	included, gets size.x / character count), every line the rectangle's height below the previous one.
	The shared buffers are created at their full size by the first text drawn and released by
	ReleaseBuffers (the overlay manager's Cleanup) or when another render system replaces theirs.
	*/
	class TextFont : public MemoryTraced< TextFont >
	{
	public:
		//! Position (two floats), colour (four bytes, ARGB packed), texture coordinates 0 (two floats).
		static BufferElementDeclaration const DeclarationElements[3];
		static constexpr uint32_t MaxGlyphs = 256;
		static constexpr uint32_t VertexCount = MaxGlyphs * 4;
		static constexpr uint32_t IndexCount = MaxGlyphs * 6;
		//! Floats of one vertex in the vertex buffer (the colour takes one).
		static constexpr uint32_t VertexFloats = 5;

		typedef Trivet::Math::Point< float, 2 > Point2;

	public:
		//! The font of that name, and the material of that name with the glyph unit (see the source).
		/*!
		Without a render system, with an empty name or with a font whose height is not positive, an
		error is logged and the text font has no material and no unit; an unknown font name gives a
		material without a unit. Either way DisplayText then draws nothing.
		*/
		TextFont( Trivet::Resources::FontManager * p_pFontManager, Trivet::String const & p_strName );
		//! Copies share the font, the material and the unit.
		TextFont( TextFont const & p_other ) = default;
		TextFont & operator=( TextFont const & p_other ) = default;
		virtual ~TextFont();

		//! The name the text font was built for, also when no font has it.
		Trivet::String GetFontName()const { return m_strFontName; }
		//! The font's glyph image, or empty without a font.
		std::shared_ptr< Trivet::Resources::Image > GetImage()const;
		std::shared_ptr< Trivet::Resources::Font > GetFont()const { return m_pFont; }
		std::shared_ptr< Material > GetMaterial()const { return m_pMaterial; }
		std::shared_ptr< TextureUnit > GetTextureUnit()const { return m_pTextureUnit; }

		static std::shared_ptr< VertexBuffer > GetVertexBuffer();
		static std::shared_ptr< IndexBuffer > GetIndexBuffer();
		//! Builds the shared buffers unless the current render system already built them; false, with an
		//! error logged, when there is no render system or it gives no buffer.
		static bool Initialise();
		//! Drops the shared buffers (they are built again by the next text drawn).
		static void ReleaseBuffers();

		//! Draws at most 256 glyphs of the text: tab, line feed and carriage return move the pen and also
		//! draw the glyph of their code; vertical tab and space only move the pen.
		void DisplayText( Trivet::String const & p_strText, Point2 const & p_ptPosition, Point2 const & p_ptSize, Trivet::Math::Colour const & p_colour );

	private:
		std::shared_ptr< Trivet::Resources::Font > m_pFont;
		std::shared_ptr< Material > m_pMaterial;
		std::shared_ptr< TextureUnit > m_pTextureUnit;
		Trivet::String m_strFontName;
	};
}
