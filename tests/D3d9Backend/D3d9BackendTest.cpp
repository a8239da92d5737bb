// The Direct3D 9 back-end without a window: the plug-in contract, the enum tables, the light pool, the
// matrix pipeline against GLM, buffers and declarations.
#include "D3d9Backend/D3d9Backend.h"
#include "D3d9Backend/Dx9Enum.h"
#include "D3d9Backend/Dx9IndexBuffer.h"
#include "D3d9Backend/Dx9SubmeshRenderer.h"
#include "D3d9Backend/Dx9TextureRenderer.h"
#include "D3d9Backend/Dx9VertexBuffer.h"

#include "support/BackendPluginCases.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"

#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/main/Root.h"
#include "Trivet3D/main/Version.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderObject.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/scene/Vertex.h"

#include "trivetutils/Exception.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <dlfcn.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
	// Compares the 16 floats in memory order, without transposing. GLM stores columns and D3DX
	// stores rows for row vectors, so the same transform has the same layout in both, with the
	// translation in floats 12 to 14.
	void ExpectMatrix( glm::mat4 const & p_expected, D3DXMATRIX const & p_actual )
	{
		float const * l_pExpected = glm::value_ptr( p_expected );
		for ( int l_i = 0; l_i < 16; ++l_i )
		{
			EXPECT_NEAR( l_pExpected[l_i], ( &p_actual._11 )[l_i], 1e-5f ) << "element " << l_i;
		}
	}
}

// The contract from the table every back-end shares, then the plug-in loaded by the engine under its name.
TEST( D3d9BackendPlugin, FollowsTheBackEndContract )
{
	TrivetTest::BackendPluginCase const * l_pCase = TrivetTest::FindBackendPluginCase( "D3d9Backend" );
	ASSERT_NE( nullptr, l_pCase );
	// The shared checks come first; the root created after them then loads the same file the way
	// an application would.
	TrivetTest::CheckBackendPluginContract( *l_pCase );
	Trivet3D::Root l_root;
	ASSERT_TRUE( l_root.LoadPlugin( Trivet3D::PluginBase::eRenderSystem, Trivet::Utils::Path( l_pCase->m_szPlugin ), Trivet::Utils::Path( TrivetTest::BinaryFolder() ) ) );
	// Nothing in this test registers a driver by hand, so one found here can only come from the
	// loaded plug-in.
	Trivet3D::RendererDriverPtr l_pDriver = l_root.GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eDirect3D9 );
	ASSERT_TRUE( l_pDriver );
	EXPECT_EQ( Trivet::String( l_pCase->m_szDriverName ), l_pDriver->GetName() );
}

TEST( D3d9BackendEnum, TablesGiveDirect3DValues )
{
	// One lookup table: the index into m_expected is the engine's value and the entry is the
	// Direct3D number it must give. The lookups take an int and return a DWORD, so that tables of
	// different enum types fit one loop and can be asked for values outside their range.
	struct EnumCase
	{
		char const * m_pTable;
		std::function< DWORD( int ) > m_lookup;
		std::vector< DWORD > m_expected;
	};
	// Most entries are plain numbers, so that an error in the table can't hide behind the same
	// constant in the test. In the "light" row, for example, engine value 0 must give 3, which is
	// D3DLIGHT_DIRECTIONAL.
	std::vector< EnumCase > const l_cases =
	{
		{ "primitive", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetPrimitiveType( p_i ) ); }, { 4, 2, 1, 5, 6, 1, 1 } },
		{ "comparison", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetComparisonFunc( p_i ) ); }, { 8, 2, 4, 3, 6, 7, 5, 1 } },
		{ "wrap", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetWrapMode( p_i ) ); }, { 1, 3, 4, 4 } },
		{ "filter", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetInterpolationMode( p_i ) ); }, { 1, 2, 3 } },
		{ "colour operation", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetRgbOperation( p_i ) ); }, { 2, 2, 7, 4 } },
		{ "alpha operation", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetAlphaOperation( p_i ) ); }, { 2, 2, 7, 4 } },
		{ "argument", []( int p_i ) { return Trivet3D::Dx9Enum::GetTextureArgument( p_i ); }, { 0, 2, 1, 3 } },
		{ "light", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetLightType( p_i ) ); }, { 3, 1, 2 } },
		{ "source blend", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetSrcBlendFactor( p_i ) ); }, { 1, 1, 2, 9, 10, 5, 6, 7, 8, 11 } },
		{ "destination blend", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetDstBlendFactor( p_i ) ); }, { 1, 1, 2, 3, 4, 5, 6, 7, 8 } },
		{ "pixel format", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetPixelFormat( p_i ) ); }, { 52, 52, 50, 51, 25, 26, 20, 21, D3DFMT_DXT1, D3DFMT_DXT3, D3DFMT_DXT5 } },
		{ "matrix mode", []( int p_i ) { return DWORD( Trivet3D::Dx9Enum::GetMatrixMode( p_i ) ); }, { 3, 2, 16, 17, 18, 19 } },
		{ "lock flags", []( int p_i ) { return Trivet3D::Dx9Enum::GetLockFlags( unsigned( p_i ) ); }, { 0, D3DLOCK_READONLY, D3DLOCK_DISCARD, D3DLOCK_DISCARD } },
	};
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_pTable );
		for ( std::size_t l_i = 0; l_i < l_case.m_expected.size(); ++l_i )
		{
			EXPECT_EQ( l_case.m_expected[l_i], l_case.m_lookup( int( l_i ) ) ) << "engine value " << l_i;
		}
		// Lock flags are combined bits, not positions in a table, so the out-of-range rule doesn't
		// apply to them. With both bits set, value 3, the answer is D3DLOCK_DISCARD alone.
		if ( std::string( l_case.m_pTable ) != "lock flags" )
		{
			// Outside the table: the first entry, never a read past it.
			EXPECT_EQ( l_case.m_expected[0], l_case.m_lookup( int( l_case.m_expected.size() ) ) );
			// The size is the first value past the end and -1 the first one below the start, so
			// both bounds are covered.
			EXPECT_EQ( l_case.m_expected[0], l_case.m_lookup( -1 ) );
		}
	}
}

TEST( D3d9BackendRenderSystem, LightPoolFactoriesAndInitialisation )
{
	TrivetTest::LogCapture l_log;
	Trivet3D::D3d9Backend l_backend( nullptr );
	// Constructing the back-end makes it the singleton that static calls go through, so each test
	// that needs it keeps one alive for its whole body.
	EXPECT_EQ( &l_backend, Trivet3D::D3d9Backend::GetSingletonPtr() );
	// Indices are handed out from the lowest up, 0 to 7, and the ninth request gets -1 instead of
	// an error.
	for ( int l_i = 0; l_i < 8; ++l_i )
	{
		EXPECT_EQ( l_i, l_backend.LockLight() );
	}
	EXPECT_EQ( -1, l_backend.LockLight() );
	// Releasing an index twice, or releasing the -1 of a light that never got one, must change
	// nothing. Otherwise two lights could later be given the same index.
	l_backend.UnlockLight( 3 );
	l_backend.UnlockLight( 3 );
	l_backend.UnlockLight( -1 );
	EXPECT_EQ( std::set< int >{ 3 }, l_backend.GetFreeLights() );
	EXPECT_EQ( 3, l_backend.LockLight() );
	// The two unsupported kinds of shader are refused in different ways: a GLSL program comes back
	// empty, while a geometry shader throws.
	EXPECT_FALSE( Trivet3D::RenderSystem::CreateGlslShaderProgram( "", "", "" ) );
	// Caught by hand because the message is checked as well as the type; ADD_FAILURE is reached
	// only when nothing was thrown.
	try
	{
		Trivet3D::RenderSystem::CreateGeometryShader< Trivet3D::HlslShaderObject >();
		ADD_FAILURE() << "no exception";
	}
	catch ( Trivet::Utils::Exception const & p_exc )
	{
		EXPECT_STREQ( "Direct3D 9 doesn't support Geometry shader", p_exc.what() );
	}
	// No device before the first window: draws and buffers do nothing.
	EXPECT_EQ( nullptr, Trivet3D::D3d9Backend::GetDevice() );
	// No check follows: coming back from the draw call without a device is what is tested.
	l_backend.DrawIndexedPrimitives( Trivet3D::eTriangles, 0, 3, 0, 1 );
}

TEST( D3d9BackendPipeline, StacksMultiplyOnTheLeftAsGlmPredicts )
{
	Trivet3D::D3d9Backend l_backend( nullptr );
	// Comes before the first Pipeline call. From here on the matrices are changed through the
	// engine's Pipeline and read back through Dx9Pipeline.
	Trivet3D::Dx9Pipeline::InitFunctions();
	using Trivet3D::Pipeline;
	// MatrixMode answers the use-shaders flag, which only a device sets.
	Pipeline::MatrixMode( Pipeline::eModelView );
	// A known start for the model-view stack, since every later expectation is built from the
	// identity.
	Pipeline::LoadIdentity();
	// Translate then Scale means that a point is scaled first: (1, 1, 1) becomes (2, 3, 4) and
	// then (3, 5, 7).
	Pipeline::Translate( Pipeline::Point3( 1.0f, 2.0f, 3.0f ) );
	Pipeline::Scale( Pipeline::Point3( 2.0f, 3.0f, 4.0f ) );
	// top = S x T x previous: for column vectors, T * S.
	ExpectMatrix( glm::translate( glm::mat4( 1.0f ), glm::vec3( 1, 2, 3 ) ) * glm::scale( glm::mat4( 1.0f ), glm::vec3( 2, 3, 4 ) ), Trivet3D::Dx9Pipeline::GetTop( Pipeline::eModelView ) );
	// The push copies the top, so the rotation is multiplied onto T * S and not onto an identity.
	Pipeline::PushMatrix();
	Pipeline::Rotate( Trivet::Math::Quaternion( Pipeline::Point3( 0.0f, 1.0f, 0.0f ), Trivet::Math::Angle( 0.5f ) ) );
	// One matrix from the start and one pushed.
	EXPECT_EQ( 2u, Trivet3D::Dx9Pipeline::GetDepth( Pipeline::eModelView ) );
	ExpectMatrix( glm::translate( glm::mat4( 1.0f ), glm::vec3( 1, 2, 3 ) ) * glm::scale( glm::mat4( 1.0f ), glm::vec3( 2, 3, 4 ) ) * glm::rotate( glm::mat4( 1.0f ), 0.5f, glm::vec3( 0, 1, 0 ) )
		, Trivet3D::Dx9Pipeline::GetTop( Pipeline::eModelView ) );
	// Three pops answer a single push. The first removes the pushed matrix and the other two find
	// only the last one, which must not go, because GetTop needs a matrix to return.
	Pipeline::PopMatrix();
	Pipeline::PopMatrix();
	Pipeline::PopMatrix();
	// The last matrix stays.
	EXPECT_EQ( 1u, Trivet3D::Dx9Pipeline::GetDepth( Pipeline::eModelView ) );
	// Projections replace the projection top whatever the mode; the model-view is untouched.
	D3DXMATRIX const l_modelView = Trivet3D::Dx9Pipeline::GetTop( Pipeline::eModelView );
	ASSERT_TRUE( Pipeline::Perspective( 90.0f, 1.0f, 1.0f, 100.0f ) );
	// The engine takes the angle in degrees and GLM in radians. LH_ZO is Direct3D's convention:
	// left-handed, with depth from 0 at the near plane to 1 at the far plane.
	ExpectMatrix( glm::perspectiveLH_ZO( glm::radians( 90.0f ), 1.0f, 1.0f, 100.0f ), Trivet3D::Dx9Pipeline::GetTop( Pipeline::eProjection ) );
	// Compared byte by byte, with no tolerance, because the projection call must not touch this
	// stack at all.
	EXPECT_EQ( 0, std::memcmp( &l_modelView, &Trivet3D::Dx9Pipeline::GetTop( Pipeline::eModelView ), sizeof( l_modelView ) ) );
	ASSERT_TRUE( Pipeline::Ortho( -2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f ) );
	// This would not match if the projection were multiplied onto the perspective set just before,
	// so it also shows that each call replaces the last one.
	ExpectMatrix( glm::orthoLH_ZO( -2.0f, 2.0f, -1.0f, 1.0f, 0.5f, 10.0f ), Trivet3D::Dx9Pipeline::GetTop( Pipeline::eProjection ) );
	ASSERT_TRUE( Pipeline::Frustum( -1.0f, 1.0f, -0.5f, 0.5f, 1.0f, 20.0f ) );
	ExpectMatrix( glm::frustumLH_ZO( -1.0f, 1.0f, -0.5f, 0.5f, 1.0f, 20.0f ), Trivet3D::Dx9Pipeline::GetTop( Pipeline::eProjection ) );
	EXPECT_FALSE( Pipeline::Perspective( 90.0f, 0.0f, 1.0f, 100.0f ) ) << "a zero aspect";
	// MultMatrix takes the engine's storage: a translation in floats 12 to 14.
	Pipeline::LoadIdentity();
	Pipeline::matrix_type l_translation( 1.0f );
	// The mode is still model-view and the stack was just reset, so the result must be this
	// translation alone. A transposed copy would put 4, 5 and 6 in floats 3, 7 and 11 and fail.
	l_translation.ptr()[12] = 4.0f;
	l_translation.ptr()[13] = 5.0f;
	l_translation.ptr()[14] = 6.0f;
	Pipeline::MultMatrix( l_translation );
	ExpectMatrix( glm::translate( glm::mat4( 1.0f ), glm::vec3( 4, 5, 6 ) ), Trivet3D::Dx9Pipeline::GetTop( Pipeline::eModelView ) );
	Pipeline::ApplyViewport( 640, 480 );
	EXPECT_EQ( 640u, Trivet3D::Dx9Pipeline::GetViewport().Width );
	EXPECT_EQ( 480u, Trivet3D::Dx9Pipeline::GetViewport().Height );
	// The depth range 0 to 1 matches the projections above.
	EXPECT_EQ( 0.0f, Trivet3D::Dx9Pipeline::GetViewport().MinZ );
	EXPECT_EQ( 1.0f, Trivet3D::Dx9Pipeline::GetViewport().MaxZ );
}

TEST( D3d9BackendBuffers, DeclarationsNumbersAndCounts )
{
	Trivet3D::D3d9Backend l_backend( nullptr );
	using namespace Trivet3D;
	// m_expected leaves out the end marker, which is checked separately for each case.
	struct DeclarationCase
	{
		char const * m_pName;
		std::vector< BufferElementDeclaration > m_layout;
		std::vector< D3DVERTEXELEMENT9 > m_expected;
		uint32_t m_uiStride;
	};
	// Offsets are the running sum of the element sizes: 12 bytes for three floats, 8 for two, 16
	// for four and 4 for a colour. The second case therefore has offsets 0, 8 and 12 and a stride
	// of 28. The texture set's number goes into the usage index, so set 3 becomes TEXCOORD with
	// index 3.
	std::vector< DeclarationCase > const l_cases =
	{
		{ "position, normal, texture 0 after a tangent", { { 0, eUsagePosition, eType3Floats, 0 }, { 0, eUsageNormal, eType3Floats, 0 }, { 0, eUsageTangent, eType3Floats, 0 }, { 0, eUsageTexCoords0, eType2Floats, 0 } }
			, { { 0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0 }, { 0, 12, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_NORMAL, 0 }, { 0, 24, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_TANGENT, 0 }, { 0, 36, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0 } }, 44 },
		{ "colour and texture 3", { { 0, eUsagePosition, eType2Floats, 0 }, { 0, eUsageDiffuse, eTypeColour, 0 }, { 0, eUsageTexCoords3, eType4Floats, 0 } }
			, { { 0, 0, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_POSITION, 0 }, { 0, 8, D3DDECLTYPE_D3DCOLOR, 0, D3DDECLUSAGE_COLOR, 0 }, { 0, 12, D3DDECLTYPE_FLOAT4, 0, D3DDECLUSAGE_TEXCOORD, 3 } }, 28 },
		{ "text: position 3 and texture 2", { { 0, eUsagePosition, eType3Floats, 0 }, { 0, eUsageTexCoords0, eType2Floats, 0 } }
			, { { 0, 0, D3DDECLTYPE_FLOAT3, 0, D3DDECLUSAGE_POSITION, 0 }, { 0, 12, D3DDECLTYPE_FLOAT2, 0, D3DDECLUSAGE_TEXCOORD, 0 } }, 20 },
	};
	for ( auto const & l_case : l_cases )
	{
		SCOPED_TRACE( l_case.m_pName );
		Dx9VertexBuffer l_buffer( l_case.m_layout.data(), uint32_t( l_case.m_layout.size() ) );
		std::vector< D3DVERTEXELEMENT9 > l_elements = Dx9VertexBuffer::MakeElements( l_buffer.GetDeclaration() );
		// One more than the layout has, for the end marker. The check is an ASSERT because the
		// loop below indexes l_elements.
		ASSERT_EQ( l_case.m_expected.size() + 1, l_elements.size() );
		for ( std::size_t l_i = 0; l_i < l_case.m_expected.size(); ++l_i )
		{
			// A whole-element memcmp is sound here: D3DVERTEXELEMENT9 is two WORDs and four BYTEs,
			// eight bytes with no padding.
			EXPECT_EQ( 0, std::memcmp( &l_case.m_expected[l_i], &l_elements[l_i], sizeof( D3DVERTEXELEMENT9 ) ) ) << "element " << l_i << ": offset " << l_elements[l_i].Offset << ", type " << int( l_elements[l_i].Type );
		}
		// The marker that Direct3D expects at the end of a declaration: stream 0xFF and an unused
		// type.
		EXPECT_EQ( 0xFF, l_elements.back().Stream );
		EXPECT_EQ( D3DDECLTYPE_UNUSED, l_elements.back().Type );
		// The stream's stride is the layout's, not the engine vertex's 44 bytes.
		EXPECT_EQ( l_case.m_uiStride, l_buffer.GetDeclaration().GetStride() );
	}
	// One counter for both kinds.
	Dx9IndexBuffer l_first;
	// The buffers of the cases above have already used up numbers, so only the steps between these
	// three are compared, and no other buffer may be created among them.
	Dx9VertexBuffer l_second( Vertex::VertexDeclarationElements, 4 );
	Dx9IndexBuffer l_third;
	EXPECT_EQ( l_first.GetNumber() + 1, l_second.GetNumber() );
	EXPECT_EQ( l_second.GetNumber() + 1, l_third.GetNumber() );
	// Without a device, Initialise leaves them unassigned.
	l_first.InitialiseBuffer( 6, 6 );
	l_first.Initialise( eBufferStatic );
	EXPECT_FALSE( l_first.IsAssigned() );
	// Without a device Lock gives a null pointer, which callers have to check before they write.
	EXPECT_EQ( nullptr, l_first.Lock( 0, 6, 0 ) );
	struct CountCase
	{
		ePRIMITIVE_TYPE m_eType;
		unsigned int m_uiIndices;
		unsigned int m_uiExpected;
	};
	// Triangles take three indices each, 12 / 3 = 4, and lines two. Strips and fans give n - 2, so
	// 6 indices make 4 triangles; with fewer than two indices the count must be 0 and not an
	// unsigned number wrapped round to a huge one. Quads and quad strips count one per index, as
	// points do.
	for ( CountCase const & l_case : { CountCase{ eTriangles, 12, 4 }, CountCase{ eLines, 12, 6 }, CountCase{ ePoints, 5, 5 }, CountCase{ eTriangleStrip, 6, 4 }, CountCase{ eTriangleFan, 1, 0 }
		, CountCase{ eTriangleStrip, 0, 0 }, CountCase{ eQuads, 8, 8 }, CountCase{ eQuadStrip, 6, 6 } } )
	{
		EXPECT_EQ( l_case.m_uiExpected, Dx9SubmeshRenderer::GetPrimitiveCount( l_case.m_eType, l_case.m_uiIndices ) ) << "type " << int( l_case.m_eType ) << ", " << l_case.m_uiIndices << " indices";
	}
}

TEST( D3d9BackendTexture, RowsGoAtThePitch )
{
	// Two rows of 3 pixels (12 bytes) into a surface of 16-byte rows: the gaps stay untouched.
	std::vector< unsigned char > l_source( 24 );
	for ( std::size_t l_i = 0; l_i < l_source.size(); ++l_i )
	{
		// The values 1 to 24 are all different and none equals the 0xEE filler, so a misplaced
		// byte can't go unnoticed.
		l_source[l_i] = static_cast< unsigned char >( l_i + 1 );
	}
	std::vector< unsigned char > l_surface( 32, 0xEE );
	// The arguments are the destination with its pitch, the source with its row length, and the
	// number of rows.
	Trivet3D::Dx9TextureRenderer::CopyRows( l_surface.data(), 16, l_source.data(), 12, 2 );
	for ( std::size_t l_i = 0; l_i < 12; ++l_i )
	{
		EXPECT_EQ( l_source[l_i], l_surface[l_i] );
		// The second row starts at byte 12 in the source but at byte 16 in the surface.
		EXPECT_EQ( l_source[12 + l_i], l_surface[16 + l_i] );
	}
	// The last four bytes of each surface row, 12 to 15 and 28 to 31, lie past the pixels and must
	// keep the filler.
	for ( std::size_t l_i = 12; l_i < 16; ++l_i )
	{
		EXPECT_EQ( 0xEE, l_surface[l_i] );
		EXPECT_EQ( 0xEE, l_surface[16 + l_i] );
	}
}
