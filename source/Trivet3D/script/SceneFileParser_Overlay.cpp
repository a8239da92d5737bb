/*
 * Turns the font and text_overlay blocks of a scene script into loaded fonts and on-screen text
 * overlays. An opening directive switches the section held in the shared context, so the keywords
 * that follow reach the handlers registered for that section, and "}" switches it back. A font
 * block only gathers name, file and height, and loads when it closes. A text overlay is created at
 * once, hidden, then changed in place and shown at its "}". A text overlay can use a script's font
 * only after that font's block has closed.
 */
#include "Trivet3D/script/SceneFileParser_Overlay.h"

#include "Trivet3D/main/Overlay.h"
#include "Trivet3D/main/OverlayManager.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/script/ParseVector.h"
#include "Trivet3D/script/ParserHelpers.h"
#include "Trivet3D/script/SceneFileParser.h"

#include "trivetutils/Font.h"
#include "trivetutils/FontManager.h"
#include "trivetutils/Path.h"
#include "trivetutils/Point.h"

#include <exception>

namespace Trivet3D
{
	using Trivet::String;
	using Trivet::Resources::Font;
	using Trivet::Resources::FontManager;
	using Trivet::Utils::Path;
	typedef SceneFileContext ScriptContext;

	namespace
	{
		// Guards the directives that need TextOverlay members; material, position and size use
		// CheckOverlay, as they work on the current overlay of whatever kind.
		bool CheckTextOverlay( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			return CheckDirective( p_pContext->m_pTextOverlay != nullptr, "text_overlay::", p_szKeyword, "TextOverlay not initialised", p_pContext );
		}

		bool CheckOverlay( char const * p_szKeyword, SceneFileContextPtr const & p_pContext )
		{
			return CheckDirective( p_pContext->m_pOverlay != nullptr, "overlay::", p_szKeyword, "Overlay not initialised", p_pContext );
		}

		// Null when the context has no scene manager, so callers test the result before they use
		// it.
		FontManager * GetFontManager( SceneFileContextPtr const & p_pContext )
		{
			return p_pContext->m_pSceneManager ? p_pContext->m_pSceneManager->GetFontManager() : nullptr;
		}

		//! Two numbers that start as (0, 0); the point is given to the overlay whether the read succeeded or not.
		template< typename Setter >
		void ParseOverlayPoint( String const & p_strParams, char const * p_szKeyword, SceneFileContextPtr const & p_pContext, Setter p_setter )
		{
			if ( CheckOverlay( p_szKeyword, p_pContext ) )
			{
				Overlay::Point2 l_ptValue( 0.0f, 0.0f );
				ParseVector( p_strParams, l_ptValue, p_pContext );
				// The setter picks the property, which lets position and size share the guard and
				// the read.
				p_setter( *p_pContext->m_pOverlay, l_ptValue );
			}
		}
	}

	// Binds each keyword to its handler per section: "font" at the root opens a font block, while
	// "font" inside a text overlay selects a font already loaded. Each block section needs its own
	// "}" entry, since that handler is what leads back out of the section.
	void SceneFileParser::_registerOverlayDirectives()
	{
		_addParser( ScriptContext::eSECTION_ROOT, "font", Parser_RootFont );
		_addParser( ScriptContext::eSECTION_ROOT, "text_overlay", Parser_RootTextOverlay );

		_addParser( ScriptContext::eSECTION_FONT, "file", Parser_FontFile );
		_addParser( ScriptContext::eSECTION_FONT, "height", Parser_FontHeight );
		_addParser( ScriptContext::eSECTION_FONT, "}", Parser_FontEnd );

		_addParser( ScriptContext::eSECTION_TEXT_OVERLAY, "font", Parser_TextOverlayFont );
		_addParser( ScriptContext::eSECTION_TEXT_OVERLAY, "material", Parser_OverlayMaterial );
		_addParser( ScriptContext::eSECTION_TEXT_OVERLAY, "text", Parser_TextOverlayText );
		_addParser( ScriptContext::eSECTION_TEXT_OVERLAY, "position", Parser_OverlayPosition );
		_addParser( ScriptContext::eSECTION_TEXT_OVERLAY, "size", Parser_OverlaySize );
		_addParser( ScriptContext::eSECTION_TEXT_OVERLAY, "}", Parser_TextOverlayEnd );
	}

	// Returns true only when the block was opened. Without a scene the section stays as it was.
	// The name is kept in the context because loading waits for "}".
	bool Parser_RootFont( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = CheckScene( "font", p_pContext );

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_FONT;
			p_pContext->m_strName = p_strParams;
		}

		return l_bReturn;
	}

	bool Parser_RootTextOverlay( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		bool l_bReturn = CheckScene( "text_overlay", p_pContext );

		if ( l_bReturn )
		{
			p_pContext->m_eSection = ScriptContext::eSECTION_TEXT_OVERLAY;
			p_pContext->m_eOverlaySection = ScriptContext::eSECTION_ROOT;
			// The overlay current until now is passed as the parent, so this call must come before
			// m_pOverlay is overwritten two lines below.
			Overlay::OverlayPtr l_pOverlay = OverlayManager::GetSingleton().CreateOverlay( Overlay::eText, p_strParams, p_pContext->m_pOverlay, Overlay::Point2( 0.0f, 0.0f ), Overlay::Point2( 0.0f, 0.0f ), 0 );
			// The cast gives null both when nothing was created and when the result is not a
			// TextOverlay; the two cases share the error below.
			p_pContext->m_pTextOverlay = std::dynamic_pointer_cast< TextOverlay >( l_pOverlay );
			// A raw pointer to the object held by m_pTextOverlay. Both must name the same overlay
			// while the block is open, because Parser_OverlayMaterial compares them.
			p_pContext->m_pOverlay = p_pContext->m_pTextOverlay.get();

			if ( p_pContext->m_pTextOverlay )
			{
				p_pContext->m_pTextOverlay->SetVisible( false );
			}
			else
			{
				// The block still opens: its directives report that there is no overlay.
				SceneFileParser::ParseError( "Directive <text_overlay> : Can't create text overlay " + p_strParams + ", the name is taken", p_pContext );
			}
		}

		return l_bReturn;
	}

	// Stores the path as written; Parser_FontEnd resolves it against the script. File and height
	// may therefore come in either order.
	bool Parser_FontFile( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		p_pContext->m_strName2 = p_strParams;
		return false;
	}

	// A height outside the limits is reported and leaves the stored one untouched. Memory grows
	// with the square of the height: 20 needs 204,800 bytes for the glyph image, 40 needs 819,200.
	bool Parser_FontHeight( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		int l_iHeight = p_strParams.ToInt();

		// The glyph image takes 512 height² bytes.
		if ( l_iHeight < Font::MinHeight || l_iHeight > Font::MaxHeight )
		{
			String l_strError( "Directive <font::height> : Font height out of range (" );
			l_strError << Font::MinHeight;
			l_strError += " to ";
			l_strError << Font::MaxHeight;
			SceneFileParser::ParseError( l_strError + ") : " + p_strParams, p_pContext );
		}
		else
		{
			p_pContext->m_iFontHeight = l_iHeight;
		}

		return false;
	}

	// Loads the font from what the block gathered. When the name or the file is empty, the block
	// closes without loading and without a message.
	bool Parser_FontEnd( String &, SceneFileContextPtr p_pContext )
	{
		// The section goes back to the root before loading starts, so a font that fails to load
		// still leaves its block closed.
		p_pContext->m_eSection = ScriptContext::eSECTION_ROOT;
		String const & l_strName = p_pContext->m_strName;

		if ( !l_strName.empty() && !p_pContext->m_strName2.empty() )
		{
			FontManager * l_pFontManager = GetFontManager( p_pContext );
			Path l_path = p_pContext->GetScriptRelativePath( p_pContext->m_strName2 );
			int l_iHeight = p_pContext->m_iFontHeight;

			// The manager and the height are tested before LoadFont, which gives each cause its
			// own message. The limits are the same as in Parser_FontHeight, and apply here even if
			// the block had no height line.
			if ( !l_pFontManager )
			{
				SceneFileParser::ParseError( "Directive <font> : No font manager, font " + l_strName + " is not loaded", p_pContext );
			}
			else if ( l_iHeight < Font::MinHeight || l_iHeight > Font::MaxHeight )
			{
				SceneFileParser::ParseError( "Directive <font> : No valid height given, font " + l_strName + " is not loaded", p_pContext );
			}
			else
			{
				std::shared_ptr< Font > l_pFont;
				String l_strReason;

				// Loading can fail by an exception or by a null result. Both end in the one report
				// below, and only the exception adds a reason to it.
				try
				{
					l_pFont = l_pFontManager->LoadFont( l_strName, l_path, l_iHeight, p_pContext->m_pImageManager );
				}
				catch ( std::exception const & p_exc )
				{
					l_strReason = String( " : " ) + p_exc.what();
				}

				if ( !l_pFont )
				{
					SceneFileParser::ParseError( "Directive <font> : Can't load font " + l_strName + " from " + l_path + l_strReason, p_pContext );
				}
			}
		}

		return false;
	}

	bool Parser_TextOverlayFont( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckTextOverlay( "font", p_pContext ) )
		{
			FontManager * l_pFontManager = GetFontManager( p_pContext );

			if ( l_pFontManager && l_pFontManager->HasElement( p_strParams ) )
			{
				p_pContext->m_pTextOverlay->SetFont( p_strParams, l_pFontManager );
			}
			else
			{
				SceneFileParser::ParseError( "Directive <text_overlay::font> : Unknown font", p_pContext );
			}
		}

		return false;
	}

	// Sets the material of the current overlay. A material without passes is refused and the
	// overlay keeps the one it had. Null skips the pass count, which could not be asked of it, and
	// goes on to SetMaterial.
	bool Parser_OverlayMaterial( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckOverlay( "material", p_pContext ) )
		{
			MaterialPtr l_pMaterial;

			if ( p_pContext->m_pMaterialManager )
			{
				l_pMaterial = p_pContext->m_pMaterialManager->GetElement( p_strParams );
			}

			if ( l_pMaterial && l_pMaterial->GetNbPasses() == 0 )
			{
				// A text overlay puts its glyph texture on the first pass.
				SceneFileParser::ParseError( "Directive <overlay::material> : Material " + p_strParams + " has no pass", p_pContext );
			}
			else if ( p_pContext->m_pTextOverlay && p_pContext->m_pTextOverlay.get() == p_pContext->m_pOverlay )
			{
				// The text overlay's own: it keeps the glyph unit on the new material.
				p_pContext->m_pTextOverlay->SetMaterial( l_pMaterial );
			}
			else
			{
				p_pContext->m_pOverlay->SetMaterial( l_pMaterial );
			}
		}

		return false;
	}

	bool Parser_TextOverlayText( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		if ( CheckTextOverlay( "text", p_pContext ) )
		{
			p_pContext->m_pTextOverlay->SetCaption( p_strParams );
		}

		return false;
	}

	bool Parser_OverlayPosition( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseOverlayPoint( p_strParams, "position", p_pContext, []( Overlay & p_overlay, Overlay::Point2 const & p_ptValue ) { p_overlay.SetPosition( p_ptValue ); } );
		return false;
	}

	bool Parser_OverlaySize( String & p_strParams, SceneFileContextPtr p_pContext )
	{
		ParseOverlayPoint( p_strParams, "size", p_pContext, []( Overlay & p_overlay, Overlay::Point2 const & p_ptValue ) { p_overlay.SetSize( p_ptValue ); } );
		return false;
	}

	// Shows the finished overlay and makes its parent current again. If creation failed there is
	// nothing to show, but the section still has to be restored.
	bool Parser_TextOverlayEnd( String &, SceneFileContextPtr p_pContext )
	{
		if ( p_pContext->m_pOverlay )
		{
			// Must come before the pointer moves on, or the parent would be shown in place of this
			// overlay.
			p_pContext->m_pOverlay->SetVisible( true );
			p_pContext->m_pOverlay = p_pContext->m_pOverlay->GetParent();
		}

		// Parser_RootTextOverlay stored the root section here, so the script goes on at the top
		// level.
		p_pContext->m_eSection = p_pContext->m_eOverlaySection;
		p_pContext->m_pTextOverlay.reset();
		return false;
	}
}
