/*
 * Turns a string into textured quads and draws them at once with one indexed triangle call.
 * Construction looks up the font, gets a material of the same name and puts the glyph image on its
 * first pass, so the costly work is done before any text is drawn. DisplayText then makes sure the
 * shared buffers exist, rewrites the vertices from the start of the buffer, unlocks it and draws
 * only the quads just written. All text fonts use the same two buffers, so vertices last only
 * until the next text that is drawn.
 */
#include "Trivet3D/main/TextFont.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/Material.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/Pass.h"
#include "Trivet3D/material/TextureUnit.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/SceneManager.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Font.h"
#include "trivetutils/FontManager.h"
#include "trivetutils/Image.h"

#include <cstring>

using namespace Trivet;
using namespace Trivet::Math;
using namespace Trivet::Resources;

namespace Trivet3D
{
	namespace
	{
		// Write access, the whole buffer.
		constexpr unsigned int WriteLockFlags = 2;

		//! The shared quad buffers and the render system that made them.
		/*!
		Held through a pointer that is never deleted: the buffers' classes may live in a back-end plug-in
		that is unloaded before the library, so they must not be destroyed at exit (ReleaseBuffers does
		that while the back-end is there).
		*/
		struct SharedBuffers
		{
			// Both buffers are set together once fully built and reset together, so testing one of
			// them tells the state of both.
			std::shared_ptr< VertexBuffer > m_pVertexBuffer;
			std::shared_ptr< IndexBuffer > m_pIndexBuffer;
			// Not owned: Initialise only compares this address with the current render system to
			// notice a replacement.
			RenderSystem * m_pOwner = nullptr;
		};

		SharedBuffers & GetSharedBuffers()
		{
			static SharedBuffers * s_pBuffers = new SharedBuffers;
			return *s_pBuffers;
		}

		// Fills one vertex of five floats in the layout of DeclarationElements. The colour's bits
		// are copied unchanged into the third float; a conversion to float would alter the packed
		// bytes.
		void WriteVertex( float * p_pVertex, float p_fX, float p_fY, uint32_t p_uiColour, float p_fU, float p_fV )
		{
			p_pVertex[0] = p_fX;
			p_pVertex[1] = p_fY;
			std::memcpy( &p_pVertex[2], &p_uiColour, sizeof( uint32_t ) );
			p_pVertex[3] = p_fU;
			p_pVertex[4] = p_fV;
		}
	}

	// The last number is a byte offset: two floats end at 8, the colour at 12 and the texture
	// coordinates at 20, which is VertexFloats times 4. WriteVertex must change along with this
	// table.
	BufferElementDeclaration const TextFont::DeclarationElements[3] =
	{
		{ 0, eUsagePosition, eType2Floats, 0 },
		{ 0, eUsageDiffuse, eTypeColour, 8 },
		{ 0, eUsageTexCoords0, eType2Floats, 12 },
	};

	TextFont::TextFont( FontManager * p_pFontManager, String const & p_strName )
		: m_pFont()
		, m_pMaterial()
		, m_pTextureUnit()
		, m_strFontName( p_strName )
	{
		if ( p_strName.empty() )
		{
			Logger::LogError( "TextFont :: TextFont - A text font needs a font name" );
			return;
		}

		if ( p_pFontManager )
		{
			m_pFont = p_pFontManager->GetElement( p_strName );
		}

		// Such a font is dropped, so a font kept after construction had an image and a positive
		// height. Returning here also keeps a material from being created for it.
		if ( m_pFont && ( m_pFont->GetHeight() <= 0 || !m_pFont->GetImage() ) )
		{
			Logger::LogError( "TextFont :: TextFont - Font %s has no glyph image of a positive height", p_strName.c_str() );
			m_pFont.reset();
			return;
		}

		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();
		SceneManager * l_pSceneManager = l_pRenderSystem ? l_pRenderSystem->GetSceneManager() : nullptr;
		MaterialManager * l_pMaterialManager = l_pSceneManager ? l_pSceneManager->GetMaterialManager() : nullptr;

		if ( !l_pMaterialManager )
		{
			Logger::LogError( "TextFont :: TextFont - No render system: font %s gets no material", p_strName.c_str() );
			return;
		}

		// This runs for an unknown font name too; m_pFont is then empty and both branches below
		// are skipped.
		m_pMaterial = l_pMaterialManager->CreateMaterial( p_strName, 1 );
		PassPtr l_pPass = m_pMaterial ? m_pMaterial->GetPass( 0 ) : PassPtr();

		if ( m_pFont && !l_pPass )
		{
			Logger::LogError( "TextFont :: TextFont - Material %s has no pass for the glyph texture", p_strName.c_str() );
		}
		else if ( m_pFont )
		{
			std::shared_ptr< Image > l_pImage = m_pFont->GetImage();

			// A material reused for this font already carries its glyph unit: no second one.
			for ( unsigned int i = 0; i < l_pPass->GetNbTexUnits() && !m_pTextureUnit; ++i )
			{
				TextureUnitPtr l_pUnit = l_pPass->GetTextureUnit( i );

				if ( l_pUnit && l_pUnit->GetImage() == l_pImage )
				{
					m_pTextureUnit = l_pUnit;
				}
			}

			// Texture and vertex colour are multiplied, for alpha as well, so one glyph image
			// serves every text colour. A texel alpha of 0.5 with a colour alpha of 0.5 gives
			// 0.25, and the blend factors then mix a quarter of the glyph with three quarters of
			// the background.
			if ( !m_pTextureUnit )
			{
				m_pTextureUnit = l_pPass->AddTextureUnit();
				m_pTextureUnit->SetTexture2D( l_pImage );
				l_pPass->SetSrcBlendFactor( Pass::eSrcBlendSrcAlpha );
				l_pPass->SetDstBlendFactor( Pass::eDstBlendInvSrcAlpha );
				m_pTextureUnit->SetRgbMode( TextureUnit::eRgbModeModulate );
				m_pTextureUnit->SetRgbArgument( TextureUnit::eArgumentTexture, 0 );
				m_pTextureUnit->SetRgbArgument( TextureUnit::eArgumentDiffuse, 1 );
				m_pTextureUnit->SetAlpMode( TextureUnit::eAlphaModeModulate );
				m_pTextureUnit->SetAlpArgument( TextureUnit::eArgumentTexture, 0 );
				m_pTextureUnit->SetAlpArgument( TextureUnit::eArgumentDiffuse, 1 );
				// Requested last, once the unit has its texture and modes, and only when a unit
				// was added.
				l_pMaterialManager->SetToInitialise( m_pMaterial );
			}
		}
	}

	TextFont::~TextFont()
	{
	}

	std::shared_ptr< Image > TextFont::GetImage()const
	{
		return m_pFont ? m_pFont->GetImage() : std::shared_ptr< Image >();
	}

	std::shared_ptr< VertexBuffer > TextFont::GetVertexBuffer()
	{
		return GetSharedBuffers().m_pVertexBuffer;
	}

	std::shared_ptr< IndexBuffer > TextFont::GetIndexBuffer()
	{
		return GetSharedBuffers().m_pIndexBuffer;
	}

	bool TextFont::Initialise()
	{
		SharedBuffers & l_buffers = GetSharedBuffers();
		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		// Buffers made by another render system fail this test and are replaced below.
		if ( l_buffers.m_pVertexBuffer && l_buffers.m_pOwner == l_pRenderSystem )
		{
			return true;
		}

		ReleaseBuffers();

		if ( !l_pRenderSystem )
		{
			Logger::LogError( "TextFont :: Initialise - No render system to create the text buffers" );
			return false;
		}

		// Kept in locals until everything is filled and initialised, so a failure leaves the
		// shared state empty and the next text tries again.
		std::shared_ptr< VertexBuffer > l_pVertexBuffer = RenderSystem::CreateVertexBuffer( DeclarationElements, 3 );
		std::shared_ptr< IndexBuffer > l_pIndexBuffer = RenderSystem::CreateIndexBuffer();

		if ( !l_pVertexBuffer || !l_pIndexBuffer )
		{
			Logger::LogError( "TextFont :: Initialise - The render system gives no text buffers" );
			return false;
		}

		// Both at their full capacity, so that a back-end sizing its GPU object by the filled count
		// gets room for every glyph.
		l_pVertexBuffer->InitialiseBuffer( VertexCount * VertexFloats, VertexCount * VertexFloats );
		l_pIndexBuffer->InitialiseBuffer( IndexCount, 0 );

		// The index pattern never changes, so it is written once for all 256 quads: 256 x 6 = 1536
		// indices, exactly IndexCount.
		for ( unsigned int l_uiQuad = 0; l_uiQuad < MaxGlyphs; ++l_uiQuad )
		{
			// Quad 2 starts at vertex 8 and gets the triangles 8, 9, 10 and 10, 9, 11, which share
			// the diagonal from top right to bottom left. This relies on the corner order
			// DisplayText writes: top left, top right, bottom left, bottom right.
			unsigned int l_uiBase = 4 * l_uiQuad;
			l_pIndexBuffer->Add( l_uiBase );
			l_pIndexBuffer->Add( l_uiBase + 1 );
			l_pIndexBuffer->Add( l_uiBase + 2 );
			l_pIndexBuffer->Add( l_uiBase + 2 );
			l_pIndexBuffer->Add( l_uiBase + 1 );
			l_pIndexBuffer->Add( l_uiBase + 3 );
		}

		// Dynamic because each text rewrites the vertices, static because the indices stay as
		// filled above.
		l_pVertexBuffer->Initialise( eBufferDynamic );
		l_pIndexBuffer->Initialise( eBufferStatic );
		l_buffers.m_pVertexBuffer = l_pVertexBuffer;
		l_buffers.m_pIndexBuffer = l_pIndexBuffer;
		l_buffers.m_pOwner = l_pRenderSystem;
		return true;
	}

	void TextFont::ReleaseBuffers()
	{
		SharedBuffers & l_buffers = GetSharedBuffers();

		// The buffers are handed to the buffer manager before the pointers are reset, as it needs
		// them to find what to delete.
		if ( l_buffers.m_pVertexBuffer )
		{
			BufferManager::DeleteBuffer( l_buffers.m_pVertexBuffer );
		}

		if ( l_buffers.m_pIndexBuffer )
		{
			BufferManager::DeleteBuffer( l_buffers.m_pIndexBuffer );
		}

		l_buffers.m_pVertexBuffer.reset();
		l_buffers.m_pIndexBuffer.reset();
		l_buffers.m_pOwner = nullptr;
	}

	void TextFont::DisplayText( String const & p_strText, Point2 const & p_ptPosition, Point2 const & p_ptSize, Colour const & p_colour )
	{
		if ( p_strText.empty() || !m_pTextureUnit || !m_pFont || !m_pMaterial )
		{
			return;
		}

		RenderSystem * l_pRenderSystem = RenderSystem::GetSingletonPtr();

		if ( !l_pRenderSystem )
		{
			Logger::LogError( "TextFont :: DisplayText - No render system to draw %s", m_strFontName.c_str() );
			return;
		}

		if ( !Initialise() )
		{
			return;
		}

		unsigned int l_uiWidth = m_pTextureUnit->GetWidth();

		if ( l_uiWidth == 0 || m_pFont->GetHeight() <= 0 )
		{
			Logger::LogError( "TextFont :: DisplayText - The glyph texture of font %s is empty", m_strFontName.c_str() );
			return;
		}

		SharedBuffers & l_buffers = GetSharedBuffers();
		float * l_pVertices = static_cast< float * >( l_buffers.m_pVertexBuffer->Lock( 0, 0, WriteLockFlags ) );

		if ( !l_pVertices )
		{
			return;
		}

		// Half a texel, taken off each side of a cell so that texture filtering does not pick up
		// the neighbouring glyph's edge.
		float const l_fInset = 0.5f / float( l_uiWidth );
		// The text is not empty here, so the division is defined. Control characters count too:
		// "AB", a line feed and "C" over a width of 200 give 50 for each of the four.
		float const l_fAdvance = p_ptSize[0] / float( p_strText.size() );
		// The overlays' y grows upwards while glyph rows run downwards: quads and lines go down.
		float const l_fGlyphHeight = -p_ptSize[1];
		float const l_fLineStep = -p_ptSize[1];
		uint32_t const l_uiColour = p_colour.ConvertToARGB();
		float l_fX = p_ptPosition[0];
		float l_fY = p_ptPosition[1];
		unsigned int l_uiGlyphs = 0;

		// Text beyond the 256th glyph is dropped, since the shared buffers have no room for it;
		// spaces and vertical tabs use up none of that room.
		for ( std::size_t i = 0; i < p_strText.size() && l_uiGlyphs < MaxGlyphs; ++i )
		{
			// Where char is signed, a byte such as 233 would be negative and give a negative cell;
			// unsigned, it gives column 9, row 14.
			unsigned char l_ucChar = static_cast< unsigned char >( p_strText[i] );
			bool l_bEmit = true;

			switch ( l_ucChar )
			{
			// The glyph drawn afterwards moves the pen once more, so a tab takes five advances in
			// all.
			case 9:
				l_fX += 4.0f * l_fAdvance;
				break;
			case 10:
				l_fX = p_ptPosition[0];
				l_fY += l_fLineStep;
				break;
			case 11:
				l_fY += 4.0f * l_fLineStep;
				l_bEmit = false;
				break;
			case 13:
				l_fX = p_ptPosition[0];
				break;
			case 32:
				l_fX += l_fAdvance;
				l_bEmit = false;
				break;
			default:
				break;
			}

			if ( l_bEmit )
			{
				// Character 65 has column 1 and row 4. With a texture 256 texels wide, u runs from
				// 0.0625 to 0.125 less about 0.002 at each end, and v likewise from 0.25 to
				// 0.3125.
				float l_fColumn = float( l_ucChar % 16 );
				float l_fRow = float( l_ucChar / 16 );
				float l_fUA = l_fColumn / 16.0f + l_fInset;
				float l_fUB = ( l_fColumn + 1.0f ) / 16.0f - l_fInset;
				float l_fVA = l_fRow / 16.0f + l_fInset;
				float l_fVB = ( l_fRow + 1.0f ) / 16.0f - l_fInset;
				float * l_pQuad = l_pVertices + l_uiGlyphs * 4 * VertexFloats;
				WriteVertex( l_pQuad, l_fX, l_fY, l_uiColour, l_fUA, l_fVA );
				WriteVertex( l_pQuad + VertexFloats, l_fX + l_fAdvance, l_fY, l_uiColour, l_fUB, l_fVA );
				WriteVertex( l_pQuad + 2 * VertexFloats, l_fX, l_fY + l_fGlyphHeight, l_uiColour, l_fUA, l_fVB );
				WriteVertex( l_pQuad + 3 * VertexFloats, l_fX + l_fAdvance, l_fY + l_fGlyphHeight, l_uiColour, l_fUB, l_fVB );
				++l_uiGlyphs;
				l_fX += l_fAdvance;
			}
		}

		// Writing ends before the buffer is activated for drawing.
		l_buffers.m_pVertexBuffer->Unlock();

		// A text of spaces alone produces no quad, so the material is not even applied.
		if ( l_uiGlyphs > 0 )
		{
			m_pMaterial->Render( eTriangles );
			l_buffers.m_pVertexBuffer->Activate();
			l_buffers.m_pIndexBuffer->Activate();
			// Two triangles per glyph: 3 glyphs draw 6. The count must stop there, because later
			// quads may still hold an earlier, longer text.
			l_pRenderSystem->DrawIndexedPrimitives( eTriangles, 0, 0, 0, 2 * l_uiGlyphs );
			l_buffers.m_pIndexBuffer->Deactivate();
			l_buffers.m_pVertexBuffer->Deactivate();
			m_pMaterial->EndRender();
		}
	}
}
