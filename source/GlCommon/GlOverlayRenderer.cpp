/*
 * Draws the target overlay with immediate-mode OpenGL. A panel becomes one textured quad between
 * its material's Render2D and EndRender, a text is handed to its font, and a border panel draws
 * nothing.
 */
#include "GlCommon/GlOverlayRenderer.h"

#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/material/Material.h"

#include <GL/glew.h>

namespace Trivet3D
{
	Trivet::Math::Colour const GlOverlayRenderer::TextColour( 1.0f, 1.0f, 1.0f, 1.0f );

	GlOverlayRenderer::GlOverlayRenderer( SceneManager * p_pSceneManager )
		: OverlayRenderer( p_pSceneManager )
	{
	}

	GlOverlayRenderer::~GlOverlayRenderer()
	{
	}

	void GlOverlayRenderer::DrawPanel()
	{
		if ( !m_pTarget )
		{
			return;
		}

		std::shared_ptr< Material > l_pMaterial = m_pTarget->GetMaterial();

		if ( !l_pMaterial )
		{
			return;
		}

		Overlay::Point2 l_ptPosition = m_pTarget->GetPosition();
		Overlay::Point2 l_ptSize = m_pTarget->GetSize();
		float l_fLeft = l_ptPosition[0];
		float l_fBottom = l_ptPosition[1];
		// Position is the lower corner and size the extent: position (10, 20) and size (100, 50)
		// give right 110 and top 70.
		float l_fRight = l_fLeft + l_ptSize[0];
		float l_fTop = l_fBottom + l_ptSize[1];
		l_pMaterial->Render2D();
		glBegin( GL_QUADS );
		glTexCoord2f( 0.0f, 0.0f );
		glVertex2f( l_fLeft, l_fBottom );
		glTexCoord2f( 0.0f, 1.0f );
		glVertex2f( l_fLeft, l_fTop );
		glTexCoord2f( 1.0f, 1.0f );
		glVertex2f( l_fRight, l_fTop );
		glTexCoord2f( 1.0f, 0.0f );
		glVertex2f( l_fRight, l_fBottom );
		glEnd();
		// Pairs with Render2D; the early returns stand before both, so neither runs alone.
		l_pMaterial->EndRender();
	}

	void GlOverlayRenderer::DrawBorderPanel()
	{
	}

	void GlOverlayRenderer::DrawText()
	{
		// The cast gives null for a null target too, so one test covers both cases.
		TextOverlay * l_pOverlay = dynamic_cast< TextOverlay * >( m_pTarget );

		if ( l_pOverlay && l_pOverlay->GetFont() )
		{
			l_pOverlay->GetFont()->DisplayText( l_pOverlay->GetCaption(), l_pOverlay->GetPosition(), l_pOverlay->GetSize(), TextColour );
		}
	}
}
