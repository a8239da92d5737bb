#pragma once

#include "Trivet3D/main/Overlay.h"

namespace Trivet
{
	namespace Resources
	{
		class FontManager;
	}
}

namespace Trivet3D
{
	class IndexBuffer;
	class TextFont;
	class VertexBuffer;

	//! A caption drawn with a text font inside the overlay's rectangle.
	/*!
	Its text form is the text_overlay section of the scene-script grammar (font, text, position and size
	relative to the parent, material), so that the script parser reads it back.
	*/
	class TextOverlay : public Overlay
	{
	public:
		TextOverlay( OverlayManager * p_pManager, Trivet::String const & p_strName, Overlay * p_pParent );
		~TextOverlay()override;

		//! Nothing when hidden; else the renderer's DrawText, then the children.
		void Render( ePRIMITIVE_TYPE p_eType )override;

		void SetCaption( Trivet::String const & p_strCaption ) { m_strCaption = p_strCaption; }
		Trivet::String const & GetCaption()const { return m_strCaption; }
		//! A new text font for that name, then the glyph texture on the material (see _updateMaterial).
		void SetFont( Trivet::String const & p_strFontName, Trivet::Resources::FontManager * p_pFontManager );
		std::shared_ptr< TextFont > GetFont()const { return m_pFont; }
		//! Stores the material, then puts the font's glyph texture on it (see _updateMaterial).
		void SetMaterial( std::shared_ptr< Material > const & p_pMaterial )override;

		//! The quad buffers shared by every text font.
		static std::shared_ptr< VertexBuffer > GetVertexBuffer();
		static std::shared_ptr< IndexBuffer > GetIndexBuffer();

	protected:
		char const * _getKeyword()const override;
		//! font (when there is one) and text (when the caption is not empty).
		bool _writeClassLines( Trivet::Utils::File & p_file, Trivet::String const & p_strIndent )const override;
		//! position and size relative to the parent, then material when there is one.
		bool _writeCommonLines( Trivet::Utils::File & p_file, Trivet::String const & p_strIndent )const override;
		//! The font name (empty for none), then the caption.
		bool _saveClassFields( Trivet::Utils::File & p_file )const override;
		//! A font name that is not empty must name a font of the render system's font manager.
		bool _loadClassFields( Trivet::Utils::File & p_file )override;

	private:
		//! With a font and a material: a texture unit of the material's first pass carries the font's glyph
		//! image; one is added only when no unit of that pass carries it yet.
		void _updateMaterial();

	private:
		Trivet::String m_strCaption;
		std::shared_ptr< TextFont > m_pFont;
	};
}
