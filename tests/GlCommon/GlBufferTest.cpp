/*
 * Checks the OpenGL index, vertex and single attribute buffers against a live context, by asking
 * OpenGL itself what each object holds and how it is bound. A test fills a buffer in main memory,
 * registers it with BufferManager, then has Initialise or SetShader create the OpenGL object.
 * Activate and Deactivate are then judged by the state they leave, and Cleanup by what has gone.
 * The manager's id for a buffer has to match its OpenGL name while the object lives. Whether
 * shaders are in use, and which program is set, decides if an object is made and which arrays it
 * feeds.
 */
#include "GlTestHelpers.h"

#include "GlCommon/GlVboIndexBuffer.h"
#include "GlCommon/GlVboVertexBuffer.h"
#include "GlCommon/GlVertexAttribsBuffer.h"

#include "Trivet3D/render_system/BufferManager.h"

#include "support/GlWindow.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Trivet3D;

namespace
{
	// One vertex is 3 + 3 + 3 + 2 = 11 floats, so the float counts in the tests that use this
	// layout are multiples of 11.
	BufferElementDeclaration const StandardLayout[] =
	{
		{ 0, eUsagePosition, eType3Floats, 0 },
		{ 0, eUsageNormal, eType3Floats, 0 },
		{ 0, eUsageTangent, eType3Floats, 0 },
		{ 0, eUsageTexCoords0, eType2Floats, 0 },
	};

	// Each of the four inputs feeds an output. A linker may drop an input that has no effect, and
	// its location would then be -1, so the attribute lookups rely on this.
	std::string const AttributesVertex =
		"#version 130\n"
		"in vec3 vertex; in vec3 normal; in vec3 tangent; in vec2 texture;\n"
		"out vec4 shade;\n"
		"void main() { shade = vec4( normal + tangent, texture.x ); gl_Position = vec4( vertex, 1.0 ); }\n";

	std::string const AttributesFragment =
		"#version 130\n"
		"in vec4 shade;\n"
		"void main() { gl_FragColor = shade; }\n";

	// Leaves the target bound to 0, so a call between Activate and a draw would undo the binding.
	// OpenGL writes nothing on a failed query, in which case the result stays -1 and matches no
	// expected value.
	GLint BufferParameter( GLenum p_eTarget, GLuint p_uiName, GLenum p_eParameter )
	{
		GLint l_iValue = -1;
		glBindBuffer( p_eTarget, p_uiName );
		glGetBufferParameteriv( p_eTarget, p_eParameter, &l_iValue );
		glBindBuffer( p_eTarget, 0 );
		return l_iValue;
	}

	// Reads p_uiCount elements from the start of the store. The count must fit in it and the
	// buffer must not be mapped, or OpenGL raises an error and the vector keeps its zeros. T
	// cannot be bool, since std::vector< bool > has no data(). The target ends bound to 0 here
	// too.
	template< typename T >
	std::vector< T > BufferContents( GLenum p_eTarget, GLuint p_uiName, std::size_t p_uiCount )
	{
		std::vector< T > l_values( p_uiCount );
		glBindBuffer( p_eTarget, p_uiName );
		glGetBufferSubData( p_eTarget, 0, GLsizeiptr( p_uiCount * sizeof( T ) ), l_values.data() );
		glBindBuffer( p_eTarget, 0 );
		return l_values;
	}

	class GlBufferFixture : public ::testing::Test
	{
	protected:
		void SetUp()override
		{
			TRIVET_REQUIRE_GL( m_window );
			ASSERT_TRUE( m_capabilities.IsGlewOk() );
			// Drops an error left over from the set-up, so that the GL_NO_ERROR checks at the end
			// of the tests speak only of the test's own calls.
			TrivetTest::TakeGlError();
		}

		void TearDown()override
		{
			// Buffers still registered are cleaned now, with the context current.
			BufferManager::Cleanup();
			BufferManager::Update();
		}

		// Returns a registered buffer that holds its indices in main memory but has no OpenGL
		// object yet; the caller has to call Initialise. The size is given first with nothing
		// filled, then AddArray brings the values in.
		std::shared_ptr< GlVboIndexBuffer > MakeIndexBuffer( std::vector< unsigned int > const & p_indices )
		{
			std::shared_ptr< GlVboIndexBuffer > l_pBuffer = std::make_shared< GlVboIndexBuffer >();
			EXPECT_TRUE( BufferManager::AddBuffer( l_pBuffer ) );
			l_pBuffer->InitialiseBuffer( uint32_t( p_indices.size() ), 0 );
			l_pBuffer->AddArray( p_indices.data(), uint32_t( p_indices.size() ) );
			return l_pBuffer;
		}

		// Works as MakeIndexBuffer does, with the standard layout. The size is counted in floats,
		// not in vertices: three vertices are 33 values. The object comes later, from Initialise
		// or from SetShader.
		std::shared_ptr< GlVboVertexBuffer > MakeVertexBuffer( std::vector< float > const & p_values )
		{
			std::shared_ptr< GlVboVertexBuffer > l_pBuffer = std::make_shared< GlVboVertexBuffer >( StandardLayout, 4u );
			EXPECT_TRUE( BufferManager::AddBuffer( l_pBuffer ) );
			l_pBuffer->InitialiseBuffer( uint32_t( p_values.size() ), 0 );
			l_pBuffer->AddArray( p_values.data(), uint32_t( p_values.size() ) );
			return l_pBuffer;
		}

		// Declared before the capabilities, so it is constructed first and destroyed last: the
		// window outlives them.
		TrivetTest::GlWindow m_window{ 16, 16 };
		TrivetTest::GlCapabilities m_capabilities;
	};

	class GlVboIndexBufferTest : public GlBufferFixture {};
	class GlVboVertexBufferTest : public GlBufferFixture {};
	class GlVertexAttribsBufferTest : public GlBufferFixture {};

	TEST_F( GlVboIndexBufferTest, SizeUsageContentsAndPairing )
	{
		struct Case { eBUFFER_MODE mode; GLenum usage; };
		// The third case passes the bare number 3 as the mode and expects dynamic usage, so only
		// eBufferStatic gives static usage among the three.
		Case const l_cases[] = { { eBufferStatic, GL_STATIC_DRAW }, { eBufferDynamic, GL_DYNAMIC_DRAW }, { eBUFFER_MODE( 3 ), GL_DYNAMIC_DRAW } };
		std::vector< unsigned int > const l_indices = { 0, 1, 2, 2, 1, 3 };

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( int( l_case.mode ) );
			std::shared_ptr< GlVboIndexBuffer > l_pBuffer = MakeIndexBuffer( l_indices );
			EXPECT_FALSE( l_pBuffer->IsAssigned() );
			l_pBuffer->Initialise( l_case.mode );
			ASSERT_TRUE( l_pBuffer->IsAssigned() );
			// Kept in a local because the checks after Cleanup need the old name to show that the
			// object itself was deleted.
			GLuint l_uiName = l_pBuffer->GetGlName();
			EXPECT_TRUE( glIsBuffer( l_uiName ) );
			// Six indices of 4 bytes each make 24 bytes.
			EXPECT_EQ( BufferParameter( GL_ELEMENT_ARRAY_BUFFER, l_uiName, GL_BUFFER_SIZE ), 24 );
			EXPECT_EQ( BufferParameter( GL_ELEMENT_ARRAY_BUFFER, l_uiName, GL_BUFFER_USAGE ), GLint( l_case.usage ) );
			EXPECT_EQ( BufferContents< unsigned int >( GL_ELEMENT_ARRAY_BUFFER, l_uiName, 6 ), l_indices );
			uint32_t l_uiId = 0;
			// The manager finds the id by the buffer's address. That id has to be the OpenGL name,
			// and the pairing has to end with Cleanup, as the same lookup shows further down.
			EXPECT_TRUE( BufferManager::GetBufferId( l_pBuffer.get(), l_uiId ) );
			EXPECT_EQ( l_uiId, l_uiName );

			l_pBuffer->Cleanup();
			EXPECT_FALSE( l_pBuffer->IsAssigned() );
			EXPECT_FALSE( glIsBuffer( l_uiName ) );
			EXPECT_FALSE( BufferManager::GetBufferId( l_pBuffer.get(), l_uiId ) );
			// Cleanup empties the data in main memory as well, so a buffer has to be filled again
			// before it can be used after it.
			EXPECT_EQ( l_pBuffer->GetFilled(), 0u );
			// Twice, and on a buffer never initialised: nothing more happens.
			l_pBuffer->Cleanup();
			EXPECT_FALSE( l_pBuffer->IsAssigned() );
		}

		// Neither registered nor filled: Cleanup has to cope with a buffer the manager does not
		// know and that has no name.
		GlVboIndexBuffer l_never;
		l_never.Cleanup();
		EXPECT_EQ( l_never.GetGlName(), GlBufferStorage::NoName );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// A buffer the engine uploads again (after a subdivision, new normals) replaces its object.
	TEST_F( GlVboIndexBufferTest, InitialisingAgainReplacesTheObject )
	{
		std::shared_ptr< GlVboIndexBuffer > l_pBuffer = MakeIndexBuffer( { 5, 6, 7 } );
		l_pBuffer->Initialise( eBufferStatic );
		GLuint l_uiFirst = l_pBuffer->GetGlName();
		// Taken after the first Initialise. An unchanged count after the second one shows that the
		// old pairing was replaced rather than a new one added beside it.
		std::size_t l_uiAssigned = BufferManager::GetAssignedCount< unsigned int >();
		l_pBuffer->Initialise( eBufferStatic );
		GLuint l_uiSecond = l_pBuffer->GetGlName();
		EXPECT_TRUE( glIsBuffer( l_uiSecond ) );
		// OpenGL may hand out a name again once it is deleted, so equal names are accepted. If
		// they differ, the first object must be gone, or it would leak.
		EXPECT_TRUE( l_uiFirst == l_uiSecond || !glIsBuffer( l_uiFirst ) );
		EXPECT_EQ( BufferManager::GetAssignedCount< unsigned int >(), l_uiAssigned );
		uint32_t l_uiId = 0;
		EXPECT_TRUE( BufferManager::GetBufferId( l_pBuffer.get(), l_uiId ) );
		EXPECT_EQ( l_uiId, l_uiSecond );
	}

	// Lock takes a byte range checked against the buffer (count 0: to the end); a range outside it is
	// refused with a logged error, never a pointer past the mapping.
	TEST_F( GlVboIndexBufferTest, LockBounds )
	{
		struct Case { unsigned int offset; unsigned int count; bool mapped; };
		// The buffer has 6 x 4 = 24 bytes. Offset 20 with count 4 ends exactly at 24 and is
		// accepted; 20 with 8 would end at 28, and 24 with 0 leaves nothing to map. The last two
		// guard against overflow: in 32 bits 0xFFFFFFFF + 2 wraps to 1 and 4 + 0xFFFFFFFF wraps to
		// 3, which a plain check of the sum would let through.
		Case const l_cases[] =
		{
			{ 12, 0, true }, { 0, 0, true }, { 20, 4, true }, { 0, 24, true },
			{ 24, 0, false }, { 0, 25, false }, { 20, 8, false }, { 0xFFFFFFFFu, 2, false }, { 4, 0xFFFFFFFFu, false },
		};

		for ( Case const & l_case : l_cases )
		{
			SCOPED_TRACE( testing::Message() << l_case.offset << " " << l_case.count );
			// Made anew for each case, so a message found below cannot come from an earlier one.
			TrivetTest::LogCapture l_log;
			std::shared_ptr< GlVboIndexBuffer > l_pBuffer = MakeIndexBuffer( { 0, 1, 2, 3, 4, 5 } );
			l_pBuffer->Initialise( eBufferDynamic );
			// The last argument, 2, has to give a write-only mapping, which the access query below
			// confirms.
			void * l_pMapped = l_pBuffer->Lock( l_case.offset, l_case.count, 2 );
			EXPECT_EQ( l_pMapped != nullptr, l_case.mapped );

			if ( l_pMapped )
			{
				unsigned int l_uiValue = 77;
				std::memcpy( l_pMapped, &l_uiValue, sizeof( l_uiValue ) );
				// The query leaves the target bound to 0, so the Unlock that follows also has to
				// find its own buffer again.
				EXPECT_EQ( BufferParameter( GL_ELEMENT_ARRAY_BUFFER, l_pBuffer->GetGlName(), GL_BUFFER_ACCESS ), GL_WRITE_ONLY );
				l_pBuffer->Unlock();
				std::vector< unsigned int > l_contents = BufferContents< unsigned int >( GL_ELEMENT_ARRAY_BUFFER, l_pBuffer->GetGlName(), 6 );
				// Turns the byte offset into an index: offset 20 is element 5. The value is there
				// only if the returned pointer already included the offset.
				EXPECT_EQ( l_contents[l_case.offset / 4], 77u );
			}
			else
			{
				EXPECT_NE( l_log.Text().find( "GlVboIndexBuffer :: Lock - Offset" ), std::string::npos ) << l_log.Text();
			}

			l_pBuffer->Cleanup();
		}

		// No object: refused too.
		TrivetTest::LogCapture l_log;
		// Filled but not initialised, so there is a size to check against and still nothing to
		// map.
		std::shared_ptr< GlVboIndexBuffer > l_pBuffer = MakeIndexBuffer( { 0, 1, 2 } );
		EXPECT_EQ( l_pBuffer->Lock( 0, 0, 2 ), nullptr );
		EXPECT_NE( l_log.Text().find( "GlVboIndexBuffer :: Lock - The buffer has no OpenGL object" ), std::string::npos ) << l_log.Text();
	}

	// Lock A, bind B (another buffer's draw), Unlock A: A is the one unmapped.
	TEST_F( GlVboIndexBufferTest, UnlockUnmapsItsOwnBuffer )
	{
		std::shared_ptr< GlVboIndexBuffer > l_pFirst = MakeIndexBuffer( { 1, 2, 3 } );
		std::shared_ptr< GlVboIndexBuffer > l_pSecond = MakeIndexBuffer( { 4, 5, 6 } );
		l_pFirst->Initialise( eBufferDynamic );
		l_pSecond->Initialise( eBufferDynamic );
		unsigned int * l_pMapped = static_cast< unsigned int * >( l_pFirst->Lock( 0, 0, 2 ) );
		ASSERT_NE( l_pMapped, nullptr );
		l_pMapped[0] = 9;
		// Leaves the second buffer bound to the target. An Unlock that unmapped whatever is bound
		// would act on this one and leave the first mapped.
		l_pSecond->Activate();
		l_pFirst->Unlock();
		EXPECT_EQ( BufferParameter( GL_ELEMENT_ARRAY_BUFFER, l_pFirst->GetGlName(), GL_BUFFER_MAPPED ), GL_FALSE );
		// Read after the unmapping, since OpenGL refuses to read a buffer that is mapped. The
		// second buffer is read as well, to show that the write did not land there.
		EXPECT_EQ( BufferContents< unsigned int >( GL_ELEMENT_ARRAY_BUFFER, l_pFirst->GetGlName(), 3 ), ( std::vector< unsigned int >{ 9, 2, 3 } ) );
		EXPECT_EQ( BufferContents< unsigned int >( GL_ELEMENT_ARRAY_BUFFER, l_pSecond->GetGlName(), 3 ), ( std::vector< unsigned int >{ 4, 5, 6 } ) );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// Looks only at the attributes the constructor derives from the layout, so the buffer needs
	// neither data, nor registration, nor a program.
	TEST_F( GlVboVertexBufferTest, StandardLayoutMakesTheFourAttributes )
	{
		GlVboVertexBuffer l_buffer( StandardLayout, 4u );
		struct Expected { char const * name; int components; std::size_t offset; };
		// An offset is the sum of the sizes before it: 3 floats of 4 bytes put the normal at 12,
		// the tangent at 24 and the texture coordinates at 36. Their 2 floats end the vertex at
		// 44, the stride expected of each attribute.
		Expected const l_expected[] = { { "vertex", 3, 0 }, { "normal", 3, 12 }, { "tangent", 3, 24 }, { "texture", 2, 36 } };
		ASSERT_EQ( l_buffer.GetAttribs().size(), 4u );

		for ( std::size_t i = 0; i < 4; ++i )
		{
			SCOPED_TRACE( l_expected[i].name );
			GlAttribsBase const & l_attrib = *l_buffer.GetAttribs()[i];
			EXPECT_EQ( l_attrib.GetName(), l_expected[i].name );
			EXPECT_EQ( l_attrib.GetComponents(), l_expected[i].components );
			EXPECT_EQ( l_attrib.GetOffset(), l_expected[i].offset );
			EXPECT_EQ( l_attrib.GetStride(), 44 );
			EXPECT_EQ( l_attrib.GetGlType(), GLenum( GL_FLOAT ) );
		}

		// A colour element gives no shader attribute: two declarations, one attribute. The
		// fixed-function path does use the colour, as FixedFunctionArrays checks.
		BufferElementDeclaration const l_withColour[] = { { 0, eUsagePosition, eType3Floats, 0 }, { 0, eUsageDiffuse, eTypeColour, 0 } };
		GlVboVertexBuffer l_coloured( l_withColour, 2u );
		ASSERT_EQ( l_coloured.GetAttribs().size(), 1u );
		EXPECT_EQ( l_coloured.GetAttribs()[0]->GetName(), "vertex" );
	}

	// Bound to a real program, the buffer feeds Mesa the four attributes at their offsets.
	TEST_F( GlVboVertexBufferTest, AttributesOfABoundProgram )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( AttributesVertex, AttributesFragment );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );
		// Three vertices of 11 floats, 33 x 4 = 132 bytes.
		std::vector< float > l_values( 33, 0.5f );
		std::shared_ptr< GlVboVertexBuffer > l_pBuffer = MakeVertexBuffer( l_values );
		// With shaders in use but no program set, a vertex buffer still gets its object, here with
		// the static usage asked for. A GlVertexAttribsBuffer in the same state gets none.
		l_pBuffer->Initialise( eBufferStatic );
		GLuint l_uiStatic = l_pBuffer->GetGlName();
		EXPECT_EQ( BufferParameter( GL_ARRAY_BUFFER, l_uiStatic, GL_BUFFER_USAGE ), GL_STATIC_DRAW );
		EXPECT_EQ( BufferParameter( GL_ARRAY_BUFFER, l_uiStatic, GL_BUFFER_SIZE ), 132 );

		// Setting a program rebuilds the object with dynamic usage, whatever mode Initialise was
		// given. The values are uploaded again from main memory, so they have to be kept there
		// after the first upload.
		l_pBuffer->SetShader( l_pProgram );
		ASSERT_TRUE( l_pBuffer->IsAssigned() );
		EXPECT_EQ( l_pBuffer->GetLocatedCount(), 4u );
		// Read again, because the rebuild may have changed the name.
		GLuint l_uiDynamic = l_pBuffer->GetGlName();
		EXPECT_EQ( BufferParameter( GL_ARRAY_BUFFER, l_uiDynamic, GL_BUFFER_USAGE ), GL_DYNAMIC_DRAW );
		EXPECT_EQ( BufferContents< float >( GL_ARRAY_BUFFER, l_uiDynamic, 33 ), l_values );

		// The same program again: nothing is rebuilt.
		l_pBuffer->SetShader( l_pProgram );
		EXPECT_EQ( l_pBuffer->GetGlName(), l_uiDynamic );

		l_pBuffer->Activate();
		char const * l_names[] = { "vertex", "normal", "tangent", "texture" };
		std::size_t const l_offsets[] = { 0, 12, 24, 36 };
		GLint const l_sizes[] = { 3, 3, 3, 2 };

		for ( int i = 0; i < 4; ++i )
		{
			SCOPED_TRACE( l_names[i] );
			// The linker chooses the locations, so each is asked for by name; -1 would mean that
			// the program has no such active input.
			GLint l_iLocation = glGetAttribLocation( l_pProgram->GetProgramObject(), l_names[i] );
			ASSERT_GE( l_iLocation, 0 );
			GLint l_iValue = 0;
			glGetVertexAttribiv( GLuint( l_iLocation ), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &l_iValue );
			EXPECT_EQ( l_iValue, GL_TRUE );
			glGetVertexAttribiv( GLuint( l_iLocation ), GL_VERTEX_ATTRIB_ARRAY_SIZE, &l_iValue );
			EXPECT_EQ( l_iValue, l_sizes[i] );
			glGetVertexAttribiv( GLuint( l_iLocation ), GL_VERTEX_ATTRIB_ARRAY_STRIDE, &l_iValue );
			EXPECT_EQ( l_iValue, 44 );
			glGetVertexAttribiv( GLuint( l_iLocation ), GL_VERTEX_ATTRIB_ARRAY_TYPE, &l_iValue );
			EXPECT_EQ( l_iValue, GL_FLOAT );
			glGetVertexAttribiv( GLuint( l_iLocation ), GL_VERTEX_ATTRIB_ARRAY_BUFFER_BINDING, &l_iValue );
			// OpenGL records the buffer bound when the attribute pointer is set, so this shows
			// that Activate bound the rebuilt object before it set the pointers.
			EXPECT_EQ( GLuint( l_iValue ), l_uiDynamic );
			void * l_pPointer = nullptr;
			glGetVertexAttribPointerv( GLuint( l_iLocation ), GL_VERTEX_ATTRIB_ARRAY_POINTER, &l_pPointer );
			// With a buffer bound, the attribute pointer is a byte offset into it and not an
			// address.
			EXPECT_EQ( reinterpret_cast< std::size_t >( l_pPointer ), l_offsets[i] );
		}

		l_pBuffer->Deactivate();
		GLint l_iEnabled = 1;
		glGetVertexAttribiv( GLuint( glGetAttribLocation( l_pProgram->GetProgramObject(), "vertex" ) ), GL_VERTEX_ATTRIB_ARRAY_ENABLED, &l_iEnabled );
		EXPECT_EQ( l_iEnabled, GL_FALSE );

		// No program any more: rebuilt for the fixed-function arrays, without looking attributes up.
		l_pBuffer->SetShader( nullptr );
		EXPECT_TRUE( l_pBuffer->IsAssigned() );
		// The location found in the earlier program must not survive, since it means nothing once
		// that program is unset.
		EXPECT_EQ( l_pBuffer->GetAttribs()[0]->GetLocation(), -1 );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// The only input is called position, a name the layout does not produce, so no attribute is
	// located and SetShader makes no object. Activate and Deactivate are then called on the empty
	// buffer and must raise no OpenGL error.
	TEST_F( GlVboVertexBufferTest, ProgramWithoutTheAttributesMakesNoObject )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( "#version 130\nin vec4 position;\nvoid main() { gl_Position = position; }\n", "#version 130\nvoid main() { gl_FragColor = vec4( 1.0 ); }\n" );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );
		std::shared_ptr< GlVboVertexBuffer > l_pBuffer = MakeVertexBuffer( std::vector< float >( 11, 1.0f ) );
		l_pBuffer->SetShader( l_pProgram );
		EXPECT_FALSE( l_pBuffer->IsAssigned() );
		EXPECT_EQ( l_pBuffer->GetLocatedCount(), 0u );
		l_pBuffer->Activate();
		l_pBuffer->Deactivate();
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// Without shaders the buffer feeds the client arrays, and Deactivate turns every one of them off.
	TEST_F( GlVboVertexBufferTest, FixedFunctionArrays )
	{
		// A static switch, not a property of one buffer, so it has to be set before the buffer is
		// initialised and activated.
		TrivetTest::GlCapabilities::SetShaders( false );
		BufferElementDeclaration const l_layout[] =
		{
			{ 0, eUsagePosition, eType3Floats, 0 },
			{ 0, eUsageNormal, eType3Floats, 0 },
			{ 0, eUsageDiffuse, eTypeColour, 0 },
			{ 0, eUsageTexCoords1, eType2Floats, 0 },
		};
		std::shared_ptr< GlVboVertexBuffer > l_pBuffer = std::make_shared< GlVboVertexBuffer >( l_layout, 4u );
		ASSERT_TRUE( BufferManager::AddBuffer( l_pBuffer ) );
		// One vertex takes 12 + 12 + 4 + 8 = 36 bytes, or 9 float slots with the colour packed
		// into one, so 27 slots are three vertices. The second 27 marks them as filled without an
		// AddArray.
		l_pBuffer->InitialiseBuffer( 27, 27 );
		l_pBuffer->Initialise( eBufferStatic );
		ASSERT_TRUE( l_pBuffer->IsAssigned() );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		l_pBuffer->Activate();
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );

		EXPECT_TRUE( glIsEnabled( GL_VERTEX_ARRAY ) );
		EXPECT_TRUE( glIsEnabled( GL_NORMAL_ARRAY ) );
		EXPECT_TRUE( glIsEnabled( GL_COLOR_ARRAY ) );
		GLint l_iValue = 0;
		glGetIntegerv( GL_COLOR_ARRAY_SIZE, &l_iValue );
		// The colour is read as four unsigned bytes from its single float slot, not as floats.
		EXPECT_EQ( l_iValue, 4 );
		glGetIntegerv( GL_COLOR_ARRAY_TYPE, &l_iValue );
		EXPECT_EQ( l_iValue, GL_UNSIGNED_BYTE );
		glGetIntegerv( GL_COLOR_ARRAY_STRIDE, &l_iValue );
		EXPECT_EQ( l_iValue, 36 );
		// The texture coordinate array belongs to a client unit. The second coordinate set has to
		// select unit 1, and the two texture checks below read the unit that Activate left
		// selected.
		glGetIntegerv( GL_CLIENT_ACTIVE_TEXTURE, &l_iValue );
		EXPECT_EQ( l_iValue, GL_TEXTURE1 );
		EXPECT_TRUE( glIsEnabled( GL_TEXTURE_COORD_ARRAY ) );
		void * l_pPointer = nullptr;
		glGetPointerv( GL_TEXTURE_COORD_ARRAY_POINTER, &l_pPointer );
		// Position, normal and colour come first: 12 + 12 + 4 = 28.
		EXPECT_EQ( reinterpret_cast< std::size_t >( l_pPointer ), 28u );

		// Errors are taken just before and just after Deactivate, so that a failure can be pinned
		// on it and not on the queries above.
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		l_pBuffer->Deactivate();
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
		EXPECT_FALSE( glIsEnabled( GL_VERTEX_ARRAY ) );
		EXPECT_FALSE( glIsEnabled( GL_NORMAL_ARRAY ) );
		EXPECT_FALSE( glIsEnabled( GL_COLOR_ARRAY ) );

		// The enabled flag is kept for each unit, so one query would miss an array left on
		// elsewhere. Four units are tried, including unit 1, which Activate used.
		for ( GLenum l_eUnit = GL_TEXTURE0; l_eUnit < GL_TEXTURE0 + 4; ++l_eUnit )
		{
			glClientActiveTexture( l_eUnit );
			EXPECT_FALSE( glIsEnabled( GL_TEXTURE_COORD_ARRAY ) ) << l_eUnit - GL_TEXTURE0;
		}

		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// A lit quad of two triangles drawn through the VBOs and the attributes reaches the framebuffer.
	TEST_F( GlVboVertexBufferTest, DrawsThroughTheAttributes )
	{
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram( AttributesVertex, AttributesFragment );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() );
		std::vector< float > l_vertices;
		// The corners are in clip coordinates and cover the whole viewport. The indices 0, 1, 2
		// and 2, 1, 3 split the quad along the diagonal between corners 1 and 2.
		float const l_corners[4][2] = { { -1, -1 }, { 1, -1 }, { -1, 1 }, { 1, 1 } };

		for ( auto const & l_corner : l_corners )
		{
			// Position, normal (0.5, 0, 0), tangent (0, 0.25, 0), texture (1, 0): shade (0.5, 0.25, 0, 1).
			float const l_vertex[11] = { l_corner[0], l_corner[1], 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 0.25f, 0.0f, 1.0f, 0.0f };
			// The corners differ only in position, so the shade is constant over the quad and the
			// pixel read does not depend on interpolation.
			l_vertices.insert( l_vertices.end(), l_vertex, l_vertex + 11 );
		}

		std::shared_ptr< GlVboVertexBuffer > l_pVertices = MakeVertexBuffer( l_vertices );
		std::shared_ptr< GlVboIndexBuffer > l_pIndices = MakeIndexBuffer( { 0, 1, 2, 2, 1, 3 } );
		l_pVertices->Initialise( eBufferStatic );
		l_pIndices->Initialise( eBufferStatic );
		// Locates the attributes in the program and rebuilds the vertex object, so it has to come
		// before Activate.
		l_pVertices->SetShader( l_pProgram );
		glClearColor( 0, 0, 0, 0 );
		glClear( GL_COLOR_BUFFER_BIT );
		l_pProgram->Begin();
		l_pVertices->Activate();
		l_pIndices->Activate();
		// The null pointer is byte offset 0 in the bound index buffer, so the index buffer has to
		// be active here.
		glDrawElements( GL_TRIANGLES, 6, GL_UNSIGNED_INT, nullptr );
		l_pIndices->Deactivate();
		l_pVertices->Deactivate();
		l_pProgram->End();
		unsigned char l_pixel[4] = { 0 };
		// The centre of pixel (8, 8) lies just past the diagonal of the 16 x 16 window, in the
		// second triangle, so the last three indices have to be right too.
		glReadPixels( 8, 8, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, l_pixel );
		// 0.5 x 255 = 127.5 and 0.25 x 255 = 63.75; the tolerance of 1 allows for rounding either
		// way.
		EXPECT_NEAR( l_pixel[0], 128, 1 );
		EXPECT_NEAR( l_pixel[1], 64, 1 );
		EXPECT_EQ( l_pixel[2], 0 );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// Builds, measures and cleans one buffer of 12 values. Shaders must be off, or a buffer
	// without a program would get no object. A failed ASSERT leaves only this helper, so the
	// calling test goes on with the next type.
	template< typename T, uint32_t N >
	void CheckByteSize( std::size_t p_uiExpected )
	{
		std::shared_ptr< GlVertexAttribsBuffer< T, N > > l_pBuffer = std::make_shared< GlVertexAttribsBuffer< T, N > >( "values" );
		ASSERT_TRUE( BufferManager::AddBuffer( l_pBuffer ) );
		l_pBuffer->InitialiseBuffer( 12, 12 );
		l_pBuffer->Initialise( eBufferStatic );
		ASSERT_TRUE( l_pBuffer->IsAssigned() );
		EXPECT_EQ( l_pBuffer->GetLocation(), -1 );
		EXPECT_EQ( BufferParameter( GL_ARRAY_BUFFER, l_pBuffer->GetGlName(), GL_BUFFER_SIZE ), GLint( p_uiExpected ) );
		uint32_t l_uiId = 0;
		EXPECT_TRUE( BufferManager::GetBufferId( static_cast< Buffer3D< T > * >( l_pBuffer.get() ), l_uiId ) );
		EXPECT_EQ( l_uiId, l_pBuffer->GetGlName() );
		l_pBuffer->Activate();
		l_pBuffer->Deactivate();
		l_pBuffer->Cleanup();
		// The lookup that has just succeeded must fail now: Cleanup ends the pairing together with
		// the object.
		EXPECT_FALSE( BufferManager::GetBufferId( static_cast< Buffer3D< T > * >( l_pBuffer.get() ), l_uiId ) );
	}

	// Without shaders the buffer is made without looking its name up: filled count x element size bytes.
	TEST_F( GlVertexAttribsBufferTest, ByteSizeIsTheFilledCountTimesTheElementSize )
	{
		TrivetTest::GlCapabilities::SetShaders( false );
		// The 12 counts single values, not groups of N, so N does not enter the size: 12 x 4 = 48
		// for float and 12 x 8 = 96 for double. A bool takes one byte, hence 12.
		CheckByteSize< float, 3 >( 48 );
		CheckByteSize< double, 1 >( 96 );
		CheckByteSize< bool, 4 >( 12 );
		CheckByteSize< int, 2 >( 48 );
		CheckByteSize< unsigned int, 4 >( 48 );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	// Integer attributes reach an `in int` as integers; bool values go up as unsigned bytes.
	TEST_F( GlVertexAttribsBufferTest, BindsToAProgramAndFeedsIntegersAsIntegers )
	{
		// Both index and flag reach an output, which keeps them active for the lookups. The
		// integer passed between the stages has to be flat, since GLSL does not interpolate
		// integers.
		std::shared_ptr< GlShaderProgram > l_pProgram = TrivetTest::MakeGlProgram(
			"#version 130\nin vec3 vertex;\nin int index;\nin float flag;\nflat out int picked;\n"
			"void main() { picked = index; gl_Position = vec4( vertex, flag ); }\n",
			"#version 130\nflat in int picked;\nvoid main() { gl_FragColor = vec4( float( picked ) ); }\n" );
		l_pProgram->Initialise();
		ASSERT_TRUE( l_pProgram->IsLinked() ) << l_pProgram->GetLinkerLog();

		std::shared_ptr< GlVertexAttribsBuffer< int, 1 > > l_pIndex = std::make_shared< GlVertexAttribsBuffer< int, 1 > >( "index" );
		ASSERT_TRUE( BufferManager::AddBuffer( l_pIndex ) );
		l_pIndex->InitialiseBuffer( 3, 3 );

		// Shaders in use and no program: no object.
		l_pIndex->Initialise( eBufferDynamic );
		EXPECT_FALSE( l_pIndex->IsAssigned() );

		l_pIndex->SetShader( l_pProgram );
		ASSERT_TRUE( l_pIndex->IsAssigned() );
		EXPECT_GE( l_pIndex->GetLocation(), 0 );
		// The usage is static although Initialise was asked for dynamic. The vertex buffer does
		// the opposite and turns dynamic in SetShader.
		EXPECT_EQ( BufferParameter( GL_ARRAY_BUFFER, l_pIndex->GetGlName(), GL_BUFFER_USAGE ), GL_STATIC_DRAW );
		GLuint l_uiName = l_pIndex->GetGlName();
		// Setting the same program again must not rebuild the object, so the name kept above stays
		// valid for the deletion check at the end.
		l_pIndex->SetShader( l_pProgram );
		EXPECT_EQ( l_pIndex->GetGlName(), l_uiName );
		l_pIndex->Activate();
		GLint l_iValue = 0;
		// This flag is true only when the pointer was set through the integer call. The ordinary
		// call converts values to float, which an `in int` cannot read properly.
		glGetVertexAttribiv( GLuint( l_pIndex->GetLocation() ), GL_VERTEX_ATTRIB_ARRAY_INTEGER, &l_iValue );
		EXPECT_EQ( l_iValue, GL_TRUE );
		glGetVertexAttribiv( GLuint( l_pIndex->GetLocation() ), GL_VERTEX_ATTRIB_ARRAY_TYPE, &l_iValue );
		EXPECT_EQ( l_iValue, GL_INT );
		l_pIndex->Deactivate();

		std::shared_ptr< GlVertexAttribsBuffer< bool, 1 > > l_pFlag = std::make_shared< GlVertexAttribsBuffer< bool, 1 > >( "flag" );
		ASSERT_TRUE( BufferManager::AddBuffer( l_pFlag ) );
		l_pFlag->InitialiseBuffer( 3, 3 );
		// SetShader alone makes the object here, with no Initialise before it.
		l_pFlag->SetShader( l_pProgram );
		ASSERT_TRUE( l_pFlag->IsAssigned() );
		l_pFlag->Activate();
		glGetVertexAttribiv( GLuint( l_pFlag->GetLocation() ), GL_VERTEX_ATTRIB_ARRAY_TYPE, &l_iValue );
		EXPECT_EQ( l_iValue, GL_UNSIGNED_BYTE );
		l_pFlag->Deactivate();

		// An empty program after a program: the object goes and, with shaders in use, is not made again.
		l_pIndex->SetShader( nullptr );
		EXPECT_FALSE( l_pIndex->IsAssigned() );
		EXPECT_FALSE( glIsBuffer( l_uiName ) );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}

	//! A linked program of another language, as a Cg program would be.
	class OtherLanguageProgram : public ShaderProgramBase
	{
	public:
		// Marks itself as linked, so that a refusal can only come from the kind of program and not
		// from a missing link.
		OtherLanguageProgram() : ShaderProgramBase( eCgShader ) { m_bLinked = true; }
		void Initialise()override {}
		void Cleanup()override {}
		bool Link()override { return true; }
		void Begin()override {}
		void ApplyAllVariables()override {}
		void End()override {}
	};

	// Only the GL layer's GLSL programs are looked into: a program of another kind leaves the attributes
	// not found, and the buffers make no object for it.
	TEST_F( GlVertexAttribsBufferTest, ProgramOfAnotherKindFindsNoAttribute )
	{
		std::shared_ptr< ShaderProgramBase > l_pOther = std::make_shared< OtherLanguageProgram >();
		std::shared_ptr< GlVertexAttribsBuffer< float, 3 > > l_pAttribute = std::make_shared< GlVertexAttribsBuffer< float, 3 > >( "vertex" );
		ASSERT_TRUE( BufferManager::AddBuffer( l_pAttribute ) );
		l_pAttribute->InitialiseBuffer( 9, 9 );
		// The attribute is called vertex, a name the GLSL programs above do have, so its name is
		// not what makes the lookup fail.
		l_pAttribute->SetShader( l_pOther );
		EXPECT_FALSE( l_pAttribute->IsAssigned() );
		EXPECT_EQ( l_pAttribute->GetLocation(), -1 );

		// One vertex of 11 floats. The buffer with a whole layout has to refuse the program just
		// as the single attribute does.
		std::shared_ptr< GlVboVertexBuffer > l_pVertices = MakeVertexBuffer( std::vector< float >( 11, 1.0f ) );
		l_pVertices->SetShader( l_pOther );
		EXPECT_FALSE( l_pVertices->IsAssigned() );
		EXPECT_EQ( l_pVertices->GetLocatedCount(), 0u );
		EXPECT_EQ( TrivetTest::TakeGlError(), GLenum( GL_NO_ERROR ) );
	}
}
