// Buffer-object entry points of libGL, for the state a buffer-object draw leaves.
#define GL_GLEXT_PROTOTYPES

#include "support/BackendEngine.h"

#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include <gtest/gtest.h>

#include <GL/gl.h>
#include <GL/glext.h>

#include <cstring>

using TrivetTest::BackendEngine;

namespace
{
	//! The engine's submesh layout: position, normal, tangent, texture coordinates of unit 0.
	Trivet3D::BufferElementDeclaration const SubmeshLayout[] =
	{
		{ 0, Trivet3D::eUsagePosition, Trivet3D::eType3Floats, 0 },
		{ 0, Trivet3D::eUsageNormal, Trivet3D::eType3Floats, 0 },
		{ 0, Trivet3D::eUsageTangent, Trivet3D::eType3Floats, 0 },
		{ 0, Trivet3D::eUsageTexCoords0, Trivet3D::eType2Floats, 0 },
	};

	//! The text layout: a position and a packed ARGB colour.
	Trivet3D::BufferElementDeclaration const ColouredLayout[] =
	{
		{ 0, Trivet3D::eUsagePosition, Trivet3D::eType3Floats, 0 },
		{ 0, Trivet3D::eUsageDiffuse, Trivet3D::eTypeColour, 0 },
	};

	struct ArrayPointers
	{
		void * m_pVertex = nullptr;
		void * m_pNormal = nullptr;
		void * m_pTexCoords = nullptr;
		GLint m_iVertexStride = -1;
		GLint m_iNormalStride = -1;
		GLint m_iTexCoordsStride = -1;
		GLint m_iArrayBuffer = -1;
		GLint m_iElementBuffer = -1;
		bool m_bEnabledAfter = true;
	};
}

// A client-memory buffer made before the first frame feeds the client arrays from its own array: each
// element at its byte offset, the declaration's stride, no buffer object bound (a buffer-object draw left
// one), the tangent skipped where the driver has no tangent array, and everything disabled afterwards.
TEST( GlVbVertexBuffer, ClientArraysPointIntoTheEnginesArray )
{
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::shared_ptr< Trivet3D::VertexBuffer > l_pVertex = Trivet3D::RenderSystem::CreateVertexBuffer( SubmeshLayout, 4 );
	std::shared_ptr< Trivet3D::IndexBuffer > l_pIndices = Trivet3D::RenderSystem::CreateIndexBuffer();
	ASSERT_TRUE( l_pVertex && l_pIndices );
	EXPECT_EQ( l_pVertex->GetDeclaration().GetStride(), 44u );
	l_pVertex->InitialiseBuffer( 3 * 11, 3 * 11 );
	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	ArrayPointers l_pointers;
	ASSERT_TRUE( l_engine.CallInFrame( [&]()
	{
		// What a buffer-object draw leaves behind.
		GLuint l_uiNames[2] = { 0, 0 };
		glGenBuffers( 2, l_uiNames );
		glBindBuffer( GL_ARRAY_BUFFER, l_uiNames[0] );
		glBindBuffer( GL_ELEMENT_ARRAY_BUFFER, l_uiNames[1] );
		l_pVertex->Activate();
		l_pIndices->Activate();
		glGetIntegerv( GL_ARRAY_BUFFER_BINDING, &l_pointers.m_iArrayBuffer );
		glGetIntegerv( GL_ELEMENT_ARRAY_BUFFER_BINDING, &l_pointers.m_iElementBuffer );
		glGetPointerv( GL_VERTEX_ARRAY_POINTER, &l_pointers.m_pVertex );
		glGetPointerv( GL_NORMAL_ARRAY_POINTER, &l_pointers.m_pNormal );
		glClientActiveTexture( GL_TEXTURE0 );
		glGetPointerv( GL_TEXTURE_COORD_ARRAY_POINTER, &l_pointers.m_pTexCoords );
		glGetIntegerv( GL_VERTEX_ARRAY_STRIDE, &l_pointers.m_iVertexStride );
		glGetIntegerv( GL_NORMAL_ARRAY_STRIDE, &l_pointers.m_iNormalStride );
		glGetIntegerv( GL_TEXTURE_COORD_ARRAY_STRIDE, &l_pointers.m_iTexCoordsStride );
		l_pIndices->Deactivate();
		l_pVertex->Deactivate();
		l_pointers.m_bEnabledAfter = glIsEnabled( GL_VERTEX_ARRAY ) || glIsEnabled( GL_NORMAL_ARRAY );

		for ( GLenum l_eUnit = GL_TEXTURE0; l_eUnit < GL_TEXTURE0 + 4; ++l_eUnit )
		{
			glClientActiveTexture( l_eUnit );
			l_pointers.m_bEnabledAfter = l_pointers.m_bEnabledAfter || glIsEnabled( GL_TEXTURE_COORD_ARRAY );
		}

		glDeleteBuffers( 2, l_uiNames );
	} ) );
	unsigned char * l_pData = reinterpret_cast< unsigned char * >( l_pVertex->GetBuffer() );
	EXPECT_EQ( l_pointers.m_iArrayBuffer, 0 );
	EXPECT_EQ( l_pointers.m_iElementBuffer, 0 );
	EXPECT_EQ( l_pointers.m_pVertex, static_cast< void * >( l_pData ) );
	EXPECT_EQ( l_pointers.m_pNormal, static_cast< void * >( l_pData + 12 ) );
	EXPECT_EQ( l_pointers.m_pTexCoords, static_cast< void * >( l_pData + 36 ) );
	EXPECT_EQ( l_pointers.m_iVertexStride, 44 );
	EXPECT_EQ( l_pointers.m_iNormalStride, 44 );
	EXPECT_EQ( l_pointers.m_iTexCoordsStride, 44 );
	EXPECT_FALSE( l_pointers.m_bEnabledAfter );
	// Lock hands out the engine's array itself.
	EXPECT_EQ( l_pVertex->Lock( 0, 0, 0 ), static_cast< void * >( l_pData ) );
}

// Packed ARGB colours are the bytes B, G, R, A: a triangle of one colour shows that colour, red and blue
// in place.
TEST( GlVbVertexBuffer, PackedColoursKeepRedAndBlue )
{
	BackendEngine l_engine( Trivet3D::RendererDriver::eOpenGl2 );
	ASSERT_TRUE( l_engine.IsLoaded() );
	std::shared_ptr< Trivet3D::VertexBuffer > l_pVertex = Trivet3D::RenderSystem::CreateVertexBuffer( ColouredLayout, 2 );
	ASSERT_TRUE( l_pVertex );
	ASSERT_EQ( l_pVertex->GetDeclaration().GetStride(), 16u );
	l_pVertex->InitialiseBuffer( 3 * 4, 3 * 4 );
	float const l_positions[3][3] = { { -1.0f, -1.0f, 0.0f }, { 3.0f, -1.0f, 0.0f }, { -1.0f, 3.0f, 0.0f } };
	// Red 0xC0, green 0x40, blue 0x20, alpha 0xFF, packed as 0xAARRGGBB in little-endian bytes.
	uint32_t const l_uiArgb = 0xFFC04020u;

	for ( int i = 0; i < 3; ++i )
	{
		unsigned char * l_pRecord = reinterpret_cast< unsigned char * >( l_pVertex->GetBuffer() ) + 16 * i;
		std::memcpy( l_pRecord, l_positions[i], 12 );
		std::memcpy( l_pRecord + 12, &l_uiArgb, 4 );
	}

	l_engine.AddWindow();
	ASSERT_TRUE( l_engine.WaitFrames( 2 ) );
	unsigned char l_pixel[4] = { 0, 0, 0, 0 };
	ASSERT_TRUE( l_engine.CallInFrame( [&]()
	{
		glPushAttrib( GL_ALL_ATTRIB_BITS );
		glDisable( GL_LIGHTING );
		glDisable( GL_DEPTH_TEST );
		glDisable( GL_TEXTURE_2D );
		glMatrixMode( GL_PROJECTION );
		glPushMatrix();
		glLoadIdentity();
		glMatrixMode( GL_MODELVIEW );
		glPushMatrix();
		glLoadIdentity();
		l_pVertex->Activate();
		glDrawArrays( GL_TRIANGLES, 0, 3 );
		l_pVertex->Deactivate();
		glFinish();
		glReadBuffer( GL_BACK );
		glReadPixels( 32, 32, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixel );
		glPopMatrix();
		glMatrixMode( GL_PROJECTION );
		glPopMatrix();
		glMatrixMode( GL_MODELVIEW );
		glPopAttrib();
	} ) );
	EXPECT_EQ( int( l_pixel[0] ), 0xC0 );
	EXPECT_EQ( int( l_pixel[1] ), 0x40 );
	EXPECT_EQ( int( l_pixel[2] ), 0x20 );
}
