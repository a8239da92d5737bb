/*
 * Draws 2D overlays by two routes. A panel builds its own quad and lets its material bind a
 * program, then feeds that program's attributes; a text points the font's shared vertex buffer at
 * the overlay program and leaves the drawing to the font. Both routes set the back-end's
 * vertex-colour switch before anything is drawn.
 */
#include <GL/glew.h>

#include "OglCoreBackend/Gl3OverlayRenderer.h"

#include "OglCoreBackend/Gl3ShaderProgram.h"
#include "OglCoreBackend/OglCoreBackend.h"

#include "GlCommon/GlVboVertexBuffer.h"

#include "Trivet3D/main/Overlay.h"
#include "Trivet3D/main/TextFont.h"
#include "Trivet3D/main/TextOverlay.h"
#include "Trivet3D/material/Material.h"

#include "trivetutils/Colour.h"

namespace Trivet3D
{
	Gl3OverlayRenderer::Gl3OverlayRenderer( SceneManager * p_pSceneManager )
		: OverlayRenderer( p_pSceneManager )
		, m_uiQuadBuffer( 0 )
	{
	}

	Gl3OverlayRenderer::~Gl3OverlayRenderer()
	{
		// The loader's function pointer is null if GL was never loaded, and a name the current
		// context does not know as a buffer is left alone.
		if ( m_uiQuadBuffer && glIsBuffer && glIsBuffer( m_uiQuadBuffer ) )
		{
			GLuint l_uiName = m_uiQuadBuffer;
			glDeleteBuffers( 1, &l_uiName );
		}
	}

	void Gl3OverlayRenderer::DrawPanel()
	{
		OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr();
		std::shared_ptr< Material > l_pMaterial = m_pTarget ? m_pTarget->GetMaterial() : std::shared_ptr< Material >();

		// A missing target also ends here, because it yields a null material.
		if ( !l_pRenderSystem || !l_pMaterial )
		{
			return;
		}

		Overlay::Point2 l_ptPosition = m_pTarget->GetPosition();
		Overlay::Point2 l_ptSize = m_pTarget->GetSize();
		float const l_fLeft = l_ptPosition[0];
		float const l_fBottom = l_ptPosition[1];
		// Position (0.1, 0.2) with size (0.5, 0.25) spans x from 0.1 to 0.6 and y from 0.2 to
		// 0.45.
		float const l_fRight = l_fLeft + l_ptSize[0];
		float const l_fTop = l_fBottom + l_ptSize[1];
		// x, y, u, v of a triangle strip.
		float const l_vertices[16] =
		{
			l_fLeft, l_fBottom, 0.0f, 0.0f,
			l_fRight, l_fBottom, 1.0f, 0.0f,
			l_fLeft, l_fTop, 0.0f, 1.0f,
			l_fRight, l_fTop, 1.0f, 1.0f,
		};
		l_pRenderSystem->SetOverlayVertexColour( false );
		l_pMaterial->Render2D();
		// Asked for only after Render2D, which applies the material's program. Since materials can
		// differ in program, the attribute locations are looked up anew for each panel.
		Gl3ShaderProgram * l_pProgram = l_pRenderSystem->GetCurrentShaderProgram();

		if ( l_pProgram && l_pProgram->GetProgramObject() )
		{
			if ( !m_uiQuadBuffer )
			{
				GLuint l_uiName = 0;
				glGenBuffers( 1, &l_uiName );
				m_uiQuadBuffer = l_uiName;
			}

			GLint const l_iVertex = glGetAttribLocation( l_pProgram->GetProgramObject(), "vertex" );
			GLint const l_iTexture = glGetAttribLocation( l_pProgram->GetProgramObject(), "texture" );
			glBindBuffer( GL_ARRAY_BUFFER, m_uiQuadBuffer );
			glBufferData( GL_ARRAY_BUFFER, sizeof( l_vertices ), l_vertices, GL_STREAM_DRAW );

			// Location -1 means the linked program has no such active attribute, and passing it on
			// would be a GL error.
			if ( l_iVertex != -1 )
			{
				glEnableVertexAttribArray( GLuint( l_iVertex ) );
				glVertexAttribPointer( GLuint( l_iVertex ), 2, GL_FLOAT, GL_FALSE, 4 * sizeof( float ), nullptr );
			}

			if ( l_iTexture != -1 )
			{
				glEnableVertexAttribArray( GLuint( l_iTexture ) );
				// Each vertex is four floats, 16 bytes with 4-byte floats, and its texture
				// coordinates start at byte 8.
				glVertexAttribPointer( GLuint( l_iTexture ), 2, GL_FLOAT, GL_FALSE, 4 * sizeof( float ), reinterpret_cast< void const * >( 2 * sizeof( float ) ) );
			}

			glDrawArrays( GL_TRIANGLE_STRIP, 0, 4 );

			// Enabled arrays are state of the bound vertex array object, which other draws share;
			// one left on would be read by the next draw too.
			for ( GLint l_iLocation : { l_iVertex, l_iTexture } )
			{
				if ( l_iLocation != -1 )
				{
					glDisableVertexAttribArray( GLuint( l_iLocation ) );
				}
			}

			glBindBuffer( GL_ARRAY_BUFFER, 0 );
		}

		// Runs even when no program was available, so that every Render2D is paired with an
		// EndRender.
		l_pMaterial->EndRender();
	}

	void Gl3OverlayRenderer::DrawBorderPanel()
	{
	}

	void Gl3OverlayRenderer::DrawText()
	{
		OglCoreBackend * l_pRenderSystem = OglCoreBackend::GetSingletonPtr();
		TextOverlay * l_pOverlay = dynamic_cast< TextOverlay * >( m_pTarget );

		if ( !l_pRenderSystem || !l_pOverlay || !l_pOverlay->GetFont() )
		{
			return;
		}

		std::shared_ptr< Gl3ShaderProgram > l_pProgram = l_pRenderSystem->GetOverlayProgram();

		if ( GlVboVertexBuffer * l_pBuffer = dynamic_cast< GlVboVertexBuffer * >( TextFont::GetVertexBuffer().get() ) )
		{
			// The text's vertices feed the overlay program's attributes.
			l_pBuffer->SetShader( l_pProgram );
		}

		// White is neutral under multiplication, so the font's texture keeps its own colour and
		// alpha.
		static Trivet::Math::Colour const s_white( 1.0f, 1.0f, 1.0f, 1.0f );
		l_pRenderSystem->SetOverlayVertexColour( true );
		l_pOverlay->GetFont()->DisplayText( l_pOverlay->GetCaption(), l_pOverlay->GetPosition(), l_pOverlay->GetSize(), s_white );
		l_pRenderSystem->SetOverlayVertexColour( false );
	}
}
