/*
 * Keeps a caption and its font, hands drawing to the overlay renderer, and reads and writes both
 * in script and binary form. Setting the font or the material ends in the same update step, which
 * puts the glyph image on the material once both are present, so the two setters may be called in
 * either order. The binary save and load methods must keep the same field order, and loading
 * changes the overlay only after every check has passed.
 */
#include "Trivet3D/main/TextOverlay.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/File.h"
#include "trivetutils/FontManager.h"

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Resources;
using namespace Trivet::Utils;

namespace Trivet3D
{
	TextOverlay::TextOverlay( OverlayManager * p_pManager, String const & p_strName, Overlay * p_pParent )
		: Overlay( p_pManager, p_strName, p_pParent, eText )
		, m_strCaption()
		, m_pFont()
	{
	}

	TextOverlay::~TextOverlay()
	{
	}

	void TextOverlay::Render( ePRIMITIVE_TYPE p_eType )
	{
		_render( p_eType, &OverlayRenderer::DrawText );
	}

	void TextOverlay::SetFont( String const & p_strFontName, FontManager * p_pFontManager )
	{
		// The new font must be stored first, since _updateMaterial takes the glyph image from
		// m_pFont.
		m_pFont = std::shared_ptr< TextFont >( new TextFont( p_pFontManager, p_strFontName ) );
		_updateMaterial();
	}

	void TextOverlay::SetMaterial( std::shared_ptr< Material > const & p_pMaterial )
	{
		m_pMaterial = p_pMaterial;
		_updateMaterial();
	}

	std::shared_ptr< VertexBuffer > TextOverlay::GetVertexBuffer()
	{
		return TextFont::GetVertexBuffer();
	}

	std::shared_ptr< IndexBuffer > TextOverlay::GetIndexBuffer()
	{
		return TextFont::GetIndexBuffer();
	}

	char const * TextOverlay::_getKeyword()const
	{
		return "text_overlay";
	}

	// Script lines are written only for what is set, and a failed font line stops the caption from
	// being written.
	bool TextOverlay::_writeClassLines( File & p_file, String const & p_strIndent )const
	{
		bool l_bReturn = true;

		if ( m_pFont )
		{
			l_bReturn = _writeText( p_file, p_strIndent + "\tfont " + m_pFont->GetFontName() + "\n" );
		}

		if ( l_bReturn && !m_strCaption.empty() )
		{
			l_bReturn = _writeText( p_file, p_strIndent + "\ttext " + m_strCaption + "\n" );
		}

		return l_bReturn;
	}

	bool TextOverlay::_writeCommonLines( File & p_file, String const & p_strIndent )const
	{
		// The script's position and size are relative to the parent, as SetPosition and SetSize take them.
		Point2 l_ptPosition( m_ptPosition );
		Point2 l_ptSize( m_ptSize );

		if ( m_pParent )
		{
			Point2 l_ptParentPosition = m_pParent->GetPosition();
			Point2 l_ptParentSize = m_pParent->GetSize();

			// Undoes the parent's placement on each axis: with a parent at 0.2 of size 0.5, an
			// overlay at 0.45 of size 0.25 is written as position 0.5 and size 0.5. A parent of
			// zero size would mean dividing by zero, so 0 is written instead.
			for ( uint32_t i = 0; i < 2; ++i )
			{
				bool l_bNull = IsNull( l_ptParentSize[i] );
				l_ptPosition[i] = l_bNull ? 0.0f : ( m_ptPosition[i] - l_ptParentPosition[i] ) / l_ptParentSize[i];
				l_ptSize[i] = l_bNull ? 0.0f : m_ptSize[i] / l_ptParentSize[i];
			}
		}

		// The && chain stops at the first failed write, and the result then skips the material
		// line as well.
		bool l_bReturn = _writeText( p_file, p_strIndent ) && p_file.Print( 256, "\tposition %f %f\n", double( l_ptPosition[0] ), double( l_ptPosition[1] ) ) > 0;
		l_bReturn = l_bReturn && _writeText( p_file, p_strIndent ) && p_file.Print( 256, "\tsize %f %f\n", double( l_ptSize[0] ), double( l_ptSize[1] ) ) > 0;

		if ( l_bReturn && m_pMaterial )
		{
			l_bReturn = _writeText( p_file, p_strIndent + "\tmaterial " + m_pMaterial->GetName() + "\n" );
		}

		return l_bReturn;
	}

	bool TextOverlay::_saveClassFields( File & p_file )const
	{
		// The name is written even without a font, as an empty string, so the caption stays the
		// second field for _loadClassFields.
		return p_file.Write( m_pFont ? m_pFont->GetFontName() : String() )
			&& p_file.Write( m_strCaption );
	}

	bool TextOverlay::_loadClassFields( File & p_file )
	{
		String l_strFont;
		String l_strCaption;

		// Read into locals, so truncated data leaves the current font and caption alone.
		if ( !p_file.Read( l_strFont ) || !p_file.Read( l_strCaption ) )
		{
			Logger::LogError( "Overlay :: Load - The text of overlay %s is truncated", m_strName.c_str() );
			return false;
		}

		std::shared_ptr< TextFont > l_pFont;

		if ( !l_strFont.empty() )
		{
			RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
			FontManager * l_pFontManager = l_pRenderSystem && l_pRenderSystem->GetSceneManager() ? l_pRenderSystem->GetSceneManager()->GetFontManager() : nullptr;

			if ( !l_pFontManager )
			{
				Logger::LogError( "Overlay :: Load - Font %s cannot be looked up: there is no render system", l_strFont.c_str() );
				return false;
			}

			// Checked here because the TextFont constructor accepts an unknown name and would give
			// a font that draws nothing, where loading has to fail.
			if ( !l_pFontManager->HasElement( l_strFont ) )
			{
				Logger::LogError( "Overlay :: Load - Unknown font %s", l_strFont.c_str() );
				return false;
			}

			l_pFont = std::shared_ptr< TextFont >( new TextFont( l_pFontManager, l_strFont ) );
		}

		// Taken as saved: the material gets no glyph unit here.
		m_pFont = l_pFont;
		m_strCaption = l_strCaption;
		return true;
	}

	void TextOverlay::_updateMaterial()
	{
		std::shared_ptr< Image > l_pImage = m_pFont ? m_pFont->GetImage() : std::shared_ptr< Image >();
		PassPtr l_pPass = m_pMaterial ? m_pMaterial->GetPass( 0 ) : PassPtr();

		if ( l_pImage && l_pPass )
		{
			bool l_bFound = false;

			// Images are compared by pointer: the same image object counts as found, an equal copy
			// does not.
			for ( unsigned int i = 0; i < l_pPass->GetNbTexUnits() && !l_bFound; ++i )
			{
				TextureUnitPtr l_pUnit = l_pPass->GetTextureUnit( i );
				l_bFound = l_pUnit && l_pUnit->GetImage() == l_pImage;
			}

			if ( !l_bFound )
			{
				// Only the texture is set; blending and combine modes stay as the material has
				// them. Initialisation is requested only after such an addition, and only if the
				// material has a manager.
				l_pPass->AddTextureUnit()->SetTexture2D( l_pImage );

				if ( MaterialManager * l_pManager = m_pMaterial->GetMaterialManager() )
				{
					l_pManager->SetToInitialise( m_pMaterial );
				}
			}
		}
	}
}
