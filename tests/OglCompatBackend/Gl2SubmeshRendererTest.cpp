#include "support/BackendEngine.h"
#include "support/LitCubeCases.h"

#include "Trivet3D/render_system/SubmeshRenderer.h"
#include "Trivet3D/render_system/VertexBuffer.h"
#include "Trivet3D/scene/Geometry.h"
#include "Trivet3D/scene/Mesh.h"
#include "Trivet3D/scene/Submesh.h"

#include <gtest/gtest.h>

#define GL_GLEXT_PROTOTYPES
#include <GL/gl.h>
#include <GL/glext.h>

using TrivetTest::BackendEngine;
using TrivetTest::Describe;
using TrivetTest::Near;
using TrivetTest::Rgb;

namespace
{
	//! A small cube at the bottom, drawn from buffer objects when it is parsed after the first frame.
	std::string const SideScene = "material SideMat\n{\n\tpass\n\t{\n\t\tambient 1 1 0 1\n\t\tdiffuse 0 0 0 1\n\t\tspecular 0 0 0 1\n\t}\n}\n"
		"scene_node SideNode\n{\n\tposition 0 -1.4 0\n}\n"
		"object Side\n{\n\tparent SideNode\n\tmesh SideMesh\n\t{\n\t\ttype cube 0.5 0.5 0.5\n\t\tmaterial SideMat\n\t}\n}\n";

	std::shared_ptr< Trivet3D::VertexBuffer > FirstVertexBuffer( BackendEngine const & p_engine, char const * p_szGeometry )
	{
		Trivet3D::GeometryPtr l_pGeometry = p_engine.GetScene()->GetGeometry( p_szGeometry );
		std::shared_ptr< Trivet3D::Mesh > l_pMesh = l_pGeometry ? l_pGeometry->GetMesh() : nullptr;
		std::shared_ptr< Trivet3D::Submesh > l_pSubmesh = l_pMesh && l_pMesh->GetNbSubmeshes() ? l_pMesh->GetSubmesh( 0 ) : nullptr;
		std::shared_ptr< Trivet3D::SubmeshRenderer > l_pRenderer = l_pSubmesh ? l_pSubmesh->GetRenderer() : nullptr;
		return l_pRenderer ? l_pRenderer->GetVertex() : nullptr;
	}

	struct ArrayState
	{
		bool m_bVertex = true;
		bool m_bNormal = true;
		bool m_bColour = true;
		bool m_bTexCoords[4] = { true, true, true, true };
		GLint m_iArrayBuffer = -1;
	};

	//! The client arrays left enabled once the frame's scene has been drawn.
	ArrayState ReadArrays()
	{
		ArrayState l_state;
		l_state.m_bVertex = glIsEnabled( GL_VERTEX_ARRAY );
		l_state.m_bNormal = glIsEnabled( GL_NORMAL_ARRAY );
		l_state.m_bColour = glIsEnabled( GL_COLOR_ARRAY );
		GLint l_iClientUnit = 0;
		glGetIntegerv( GL_CLIENT_ACTIVE_TEXTURE, &l_iClientUnit );

		for ( int l_iUnit = 0; l_iUnit < 4; ++l_iUnit )
		{
			glClientActiveTexture( GLenum( GL_TEXTURE0 + l_iUnit ) );
			l_state.m_bTexCoords[l_iUnit] = glIsEnabled( GL_TEXTURE_COORD_ARRAY );
		}

		glClientActiveTexture( GLenum( l_iClientUnit ) );
		glGetIntegerv( GL_ARRAY_BUFFER_BINDING, &l_state.m_iArrayBuffer );
		return l_state;
	}

	//! The picture of the two scenes; with p_bClientFirst the main scene is parsed before the first frame
	//! (client memory), else after it (buffer objects). The side cube always comes after, from buffer objects.
	std::vector< Rgb > Draw( bool p_bClientFirst, ArrayState & p_arrays, bool & p_bClient )
	{
		BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
		EXPECT_TRUE( l_engine.IsLoaded() );
		std::string const l_strImage = l_engine.GetFolder().Write( "quad.bmp", TrivetTest::TwoByTwoBmp() );

		if ( p_bClientFirst )
		{
			EXPECT_TRUE( l_engine.Parse( TrivetTest::LitTexturedScene( l_strImage ) ) );
		}

		l_engine.AddWindow();
		EXPECT_TRUE( l_engine.WaitFrames( 2 ) );

		if ( !p_bClientFirst )
		{
			EXPECT_TRUE( l_engine.Parse( TrivetTest::LitTexturedScene( l_strImage ) ) );
		}

		EXPECT_TRUE( l_engine.Parse( SideScene, "side.tscn" ) );
		EXPECT_TRUE( l_engine.WaitFrames( 4 ) );
		EXPECT_TRUE( l_engine.CallInFrame( [&p_arrays]() { p_arrays = ReadArrays(); } ) );
		std::shared_ptr< Trivet3D::VertexBuffer > l_pCube = FirstVertexBuffer( l_engine, "Cube" );
		std::shared_ptr< Trivet3D::VertexBuffer > l_pSide = FirstVertexBuffer( l_engine, "Side" );
		EXPECT_TRUE( l_pCube && l_pSide );
		// Buffer objects hold an OpenGL object once uploaded; client-memory buffers never do.
		p_bClient = l_pCube && !l_pCube->IsAssigned();
		EXPECT_TRUE( l_pSide && l_pSide->IsAssigned() );
		int l_iWidth = 0;
		int l_iHeight = 0;
		return l_engine.Image( 0, l_iWidth, l_iHeight );
	}
}

// A mesh made before the first frame keeps its data in client memory; drawn after buffer-object meshes
// (the array buffers those leave bound), it shows the picture the same mesh gives from buffer objects.
TEST( Gl2SubmeshRenderer, ClientMemoryAndBufferObjectsDrawTheSamePicture )
{
	ArrayState l_vboArrays;
	ArrayState l_clientArrays;
	bool l_bReferenceClient = true;
	bool l_bClient = false;
	std::vector< Rgb > const l_arrayReference = Draw( false, l_vboArrays, l_bReferenceClient );
	std::vector< Rgb > const l_arrayClient = Draw( true, l_clientArrays, l_bClient );
	EXPECT_FALSE( l_bReferenceClient );
	EXPECT_TRUE( l_bClient );
	ASSERT_EQ( l_arrayReference.size(), 64u * 64u );
	EXPECT_LE( TrivetTest::MaxDifference( l_arrayReference, l_arrayClient ), 1 );

	// The reference is a picture: the cube's lit face, the quad's texels, the side cube and the background.
	Rgb const & l_background = l_arrayReference[2 * 64 + 2];
	EXPECT_TRUE( Near( l_background, 0.5f, 0.5f, 0.5f, 1 ) ) << Describe( l_background );
	Rgb const & l_side = l_arrayReference[std::size_t( 43 * 64 + 32 )];
	EXPECT_TRUE( Near( l_side, 0.2f, 0.2f, 0.0f, 2 ) ) << Describe( l_side );
	int l_iTexelColours = 0;

	for ( Rgb const & l_pixel : l_arrayReference )
	{
		l_iTexelColours += ( l_pixel.r > l_pixel.g + 60 && l_pixel.r > l_pixel.b + 60 ) ? 1 : 0;
	}

	EXPECT_GT( l_iTexelColours, 3 ) << "no red texel of the quad";

	// Nothing is left enabled for the next draw, on any texture unit, whichever path drew last.
	for ( ArrayState const * l_pState : { &l_vboArrays, &l_clientArrays } )
	{
		EXPECT_FALSE( l_pState->m_bVertex );
		EXPECT_FALSE( l_pState->m_bNormal );
		EXPECT_FALSE( l_pState->m_bColour );

		for ( int l_iUnit = 0; l_iUnit < 4; ++l_iUnit )
		{
			EXPECT_FALSE( l_pState->m_bTexCoords[l_iUnit] ) << "unit " << l_iUnit;
		}
	}
}
