/*
 * Checks how the render system creates, registers and releases its objects, using a recording
 * back-end in place of a real one. Most tests build a recording root, call the static creation
 * helpers, and then compare the call log or the managers' lists with what is expected. The render
 * system is reached through a published singleton, so a root must exist before the helpers give
 * anything, and a test must not leave one behind. The last test joins the render system to the
 * matrix pipeline and checks that its transformation and overlay helpers undo their own stack
 * changes.
 */
#include "support/PipelineCases.h"
#include "support/RecordingBackend.h"

#include "Trivet3D/main/RendererServer.h"
#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"
#include "Trivet3D/material/MaterialManager.h"
#include "Trivet3D/material/ShaderManager.h"
#include "Trivet3D/render_system/Pipeline.h"
#include "Trivet3D/scene/SceneManager.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/Context.h"
#include "Trivet3D/render_system/LightRenderer.h"
#include "Trivet3D/render_system/RenderSystem.h"
#include "Trivet3D/render_system/IndexBuffer.h"
#include "Trivet3D/render_system/TextureBufferObject.h"
#include "Trivet3D/render_system/TextureRenderer.h"
#include "Trivet3D/render_system/VertexAttribsBuffer.h"
#include "Trivet3D/render_system/VertexBuffer.h"

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <future>
#include <stdexcept>

using Trivet3D::RenderSystem;

namespace
{
	// A context that does nothing, enough for a test that stores and looks up contexts by address
	// without drawing.
	class TestContext : public Trivet3D::Context
	{
	public:
		TestContext()
			: Context( nullptr )
		{
		}

		void SetCurrent()override {}
		void EndCurrent()override {}
		void SwapBuffers()override {}
	};

	typedef std::vector< std::string > Calls;

	//! Reaches the protected attribute-buffer factories, whose engine bodies are under test.
	struct AttribsFactories : public RenderSystem
	{
		using RenderSystem::_create1BoolVertexAttribsBuffer;
		using RenderSystem::_create2IntVertexAttribsBuffer;
		using RenderSystem::_create3UIntVertexAttribsBuffer;
		using RenderSystem::_create4FloatVertexAttribsBuffer;
		using RenderSystem::_create1DoubleVertexAttribsBuffer;
		using RenderSystem::_create4DoubleVertexAttribsBuffer;
	};

	//! Calls one factory on the render system and checks that its buffer is new and registered.
	template< typename T >
	void ExpectRegistered( RenderSystem & p_renderSystem, std::shared_ptr< Trivet3D::VertexAttribsBuffer< T > > ( RenderSystem::*p_pfnFactory )( Trivet::String const & ) )
	{
		// The factory is protected and is therefore passed in as a member pointer. p_pfnFactory
		// must be called through the object with .*, and the outer parentheses are needed because
		// the call binds more tightly.
		std::shared_ptr< Trivet3D::VertexAttribsBuffer< T > > l_pBuffer = ( p_renderSystem.*p_pfnFactory )( "in_Attribute" );
		// Stops this helper on a null buffer before the lines below dereference it; the calling
		// test goes on with its next factory.
		ASSERT_NE( nullptr, l_pBuffer );
		EXPECT_TRUE( Trivet3D::BufferManager::HasBuffer( l_pBuffer.get() ) );
		EXPECT_EQ( 0u, l_pBuffer->GetSize() );
		EXPECT_FALSE( l_pBuffer->IsAssigned() );
	}
}

TEST( RenderSystem, WithoutOneEveryHelperGivesAnEmptyPointer )
{
	// The test depends on no render system being left over from an earlier one, so it checks this
	// before anything else.
	ASSERT_EQ( nullptr, RenderSystem::GetSingletonPtr() );

	EXPECT_EQ( nullptr, RenderSystem::CreateIndexBuffer() );
	// A null declaration with a count of 0 is enough here, as there is no back-end to hand it to.
	EXPECT_EQ( nullptr, RenderSystem::CreateVertexBuffer( nullptr, 0 ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateTextureBuffer() );
	EXPECT_EQ( nullptr, RenderSystem::CreateVertexShader< Trivet3D::GlslShaderObject >() );
	EXPECT_EQ( nullptr, RenderSystem::CreateFragmentShader< Trivet3D::HlslShaderObject >() );
	EXPECT_EQ( nullptr, RenderSystem::CreateGeometryShader< Trivet3D::CgShaderObject >() );
	EXPECT_EQ( nullptr, RenderSystem::CreateGlslShaderProgram( "", "", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateHlslShaderProgram( "", "", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateCgShaderProgram( "", "", "" ) );
}

TEST( RenderSystem, HelpersReachTheBackEndsFactories )
{
	TrivetTest::RecordingRoot l_recording;
	Trivet3D::BufferElementDeclaration const l_elements[] = { { 0, Trivet3D::eUsagePosition, Trivet3D::eType3Floats, 0 }, { 0, Trivet3D::eUsageNormal, Trivet3D::eType3Floats, 0 } };

	std::shared_ptr< Trivet3D::IndexBuffer > l_pIndices = RenderSystem::CreateIndexBuffer();
	std::shared_ptr< Trivet3D::VertexBuffer > l_pVertices = RenderSystem::CreateVertexBuffer( l_elements, 2 );
	std::shared_ptr< Trivet3D::TextureBufferObject > l_pTexels = RenderSystem::CreateTextureBuffer();
	ASSERT_NE( nullptr, l_pIndices );
	ASSERT_NE( nullptr, l_pVertices );
	ASSERT_NE( nullptr, l_pTexels );
	EXPECT_TRUE( Trivet3D::BufferManager::HasBuffer( l_pIndices.get() ) );
	EXPECT_TRUE( Trivet3D::BufferManager::HasBuffer( l_pVertices.get() ) );
	EXPECT_TRUE( Trivet3D::BufferManager::HasBuffer( l_pTexels.get() ) );
	// Two elements of three 4-byte floats each: 2 * 3 * 4 = 24 bytes per vertex.
	EXPECT_EQ( 24u, l_pVertices->GetDeclaration().GetStride() );
	// The results of the five shader calls are dropped; the log below tells whether each one
	// reached the right factory for its language and stage.
	RenderSystem::CreateVertexShader< Trivet3D::GlslShaderObject >();
	RenderSystem::CreateFragmentShader< Trivet3D::GlslShaderObject >();
	RenderSystem::CreateGeometryShader< Trivet3D::GlslShaderObject >();
	RenderSystem::CreateVertexShader< Trivet3D::HlslShaderObject >();
	RenderSystem::CreateFragmentShader< Trivet3D::CgShaderObject >();
	// A back-end without the language gives no program, and nothing is registered.
	EXPECT_EQ( nullptr, RenderSystem::CreateGlslShaderProgram( "a.vert", "a.frag", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateHlslShaderProgram( "", "", "" ) );
	EXPECT_EQ( nullptr, RenderSystem::CreateCgShaderProgram( "", "", "" ) );

	// The log must match in full and in order. The three program requests appear in it although
	// they returned null, so the helpers did ask the back-end.
	EXPECT_EQ( ( Calls{ "Create IndexBuffer", "Create VertexBuffer", "Create TextureBufferObject", "Create GlslVertexShader", "Create GlslFragmentShader",
		"Create GlslGeometryShader", "Create HlslVertexShader", "Create CgFragmentShader", "Create GlslShaderProgram", "Create HlslShaderProgram",
		"Create CgShaderProgram" } ), l_recording.Log().Calls() );
}

TEST( RenderSystem, AFactoryThatThrowsLeavesTheLockFreeAndTheListsUnchanged )
{
	TrivetTest::RecordingRoot l_recording;
	// The text must equal the logged name of the call that is to fail. It applies to the next such
	// call alone, so the creation further down succeeds.
	l_recording.Log().ThrowOnNext( "Create LightRenderer" );

	EXPECT_THROW( RenderSystem::CreateRenderer< Trivet3D::LightRenderer >(), std::runtime_error );
	// The failed creation must not leave an empty or half-made entry in the list.
	EXPECT_TRUE( l_recording.GetRenderSystem().GetRenderers< Trivet3D::LightRenderer >().empty() );

	// Another thread can create at once: the creation lock was released.
	std::future< std::shared_ptr< Trivet3D::LightRenderer > > l_created = std::async( std::launch::async, []()
	{
		// Runs on another thread on purpose: a lock that its owner may take twice would let the
		// first thread through even if it had not been released.
		return RenderSystem::CreateRenderer< Trivet3D::LightRenderer >();
	} );
	// The limit turns a lock that is still held into a failed check at this point; get() alone
	// would wait without end.
	ASSERT_EQ( std::future_status::ready, l_created.wait_for( std::chrono::seconds( 20 ) ) );
	std::shared_ptr< Trivet3D::LightRenderer > l_pLight = l_created.get();
	ASSERT_NE( nullptr, l_pLight );
	// Exactly one entry, the second creation, so the failed one was not added later either.
	EXPECT_EQ( ( std::vector< std::shared_ptr< Trivet3D::LightRenderer > >{ l_pLight } ), l_recording.GetRenderSystem().GetRenderers< Trivet3D::LightRenderer >() );
}

TEST( RenderSystem, QueuedTextureRenderersAreCleanedOncePerQueuing )
{
	TrivetTest::RecordingRoot l_recording;
	RenderSystem & l_renderSystem = l_recording.GetRenderSystem();
	std::shared_ptr< Trivet3D::TextureRenderer > l_pFirst = RenderSystem::CreateRenderer< Trivet3D::TextureRenderer >();
	std::shared_ptr< Trivet3D::TextureRenderer > l_pSecond = RenderSystem::CreateRenderer< Trivet3D::TextureRenderer >();
	std::shared_ptr< Trivet3D::LightRenderer > l_pLight = RenderSystem::CreateRenderer< Trivet3D::LightRenderer >();

	// An empty queue cleans nothing.
	l_recording.Log().Clear();
	// The log was cleared just before, so the creation entries cannot hide a cleaning that should
	// not happen.
	l_renderSystem.CleanupRenderersToCleanup();
	EXPECT_TRUE( l_recording.Log().Calls().empty() );

	// Queuing twice is deliberate: two texture renderers times two calls gives the four entries
	// checked next. The light renderer is not queued, and duplicates are kept.
	l_renderSystem.CleanupRenderers();
	l_renderSystem.CleanupRenderers();
	EXPECT_EQ( 4u, l_renderSystem.GetRenderersToCleanupCount() );

	// A queued renderer lives until it has been cleaned.
	l_pFirst.reset();
	// The test has given up its pointer to the first renderer, so the queue is what keeps that
	// renderer alive until this call.
	l_renderSystem.CleanupRenderersToCleanup();
	EXPECT_EQ( 0u, l_renderSystem.GetRenderersToCleanupCount() );
	// Four cleanings come first and the destructor last. Only one destructor appears, because
	// l_pSecond still holds the other renderer.
	EXPECT_EQ( ( Calls{ "TextureRenderer::Cleanup", "TextureRenderer::Cleanup", "TextureRenderer::Cleanup", "TextureRenderer::Cleanup", "TextureRenderer::~TextureRenderer" } ), l_recording.Log().Calls() );

	l_recording.Log().Clear();
	// The queue was emptied by the previous call, so a renderer is not cleaned again unless it is
	// queued again.
	l_renderSystem.CleanupRenderersToCleanup();
	EXPECT_TRUE( l_recording.Log().Calls().empty() );
}

TEST( RenderSystem, KeepsTheLastContextOfEachWindow )
{
	TrivetTest::RecordingRoot l_recording;
	RenderSystem & l_renderSystem = l_recording.GetRenderSystem();
	TestContext l_first;
	TestContext l_second;
	// The two windows are merely distinct addresses used as keys. No RenderWindow exists there, so
	// the pointers must not be dereferenced.
	Trivet3D::RenderWindow * l_pWindow = reinterpret_cast< Trivet3D::RenderWindow * >( &l_first );
	Trivet3D::RenderWindow * l_pOther = reinterpret_cast< Trivet3D::RenderWindow * >( &l_second );

	EXPECT_EQ( nullptr, l_renderSystem.GetMainContext() );
	EXPECT_EQ( nullptr, l_renderSystem.GetCurrentContext() );
	EXPECT_EQ( nullptr, l_renderSystem.GetContext( l_pWindow ) );

	l_renderSystem.AddContext( &l_first, l_pWindow );
	// Same window as the line before: the second context replaces the first instead of being
	// refused or kept beside it.
	l_renderSystem.AddContext( &l_second, l_pWindow );
	l_renderSystem.SetMainContext( &l_first );

	EXPECT_EQ( &l_second, l_renderSystem.GetContext( l_pWindow ) );
	// A window that was not added gives null and does not fall back to the main context.
	EXPECT_EQ( nullptr, l_renderSystem.GetContext( l_pOther ) );
	// The main context is stored apart from the window table, so l_first is still the main one
	// although l_second took its window.
	EXPECT_EQ( &l_first, l_renderSystem.GetMainContext() );
}

TEST( RenderSystem, DestroyingAnOlderRenderSystemKeepsThePublishedOne )
{
	TrivetTest::RecordingRoot l_recording;
	RenderSystem * l_pOlder = RenderSystem::GetSingletonPtr();
	Trivet3D::RendererDriverPtr l_pDriver = l_recording.GetRoot().GetRendererServer().GetRenderer( Trivet3D::RendererDriver::eOpenGl3 );
	ASSERT_NE( nullptr, l_pOlder );

	// The return value is not used; the new render system is picked up through the singleton
	// pointer, which it has taken over from the older one.
	l_pDriver->CreateRenderSystem( l_recording.GetRoot().GetSceneManager() );
	RenderSystem * l_pNewer = RenderSystem::GetSingletonPtr();
	EXPECT_NE( l_pOlder, l_pNewer );

	// The test deletes the older one itself, because the root deletes the published one and that
	// is now the newer. Its destructor must leave a pointer that no longer names it alone.
	delete l_pOlder;
	EXPECT_EQ( l_pNewer, RenderSystem::GetSingletonPtr() );
	// The root deletes the published one.
	l_recording.Reset();
	// Resetting the recording has destroyed the root and with it the newer render system, which
	// clears the pointer.
	EXPECT_EQ( nullptr, RenderSystem::GetSingletonPtr() );
}

TEST( RenderSystem, DefaultAttributeBuffersAreRegisteredWithTheBufferManager )
{
	TrivetTest::RecordingRoot l_recording;
	RenderSystem & l_renderSystem = l_recording.GetRenderSystem();

	// A member named through a using-declaration still belongs to RenderSystem, so this pointer
	// has the type RenderSystem::* and works on an ordinary render system. AttribsFactories opens
	// the access and is not instantiated.
	ExpectRegistered< bool >( l_renderSystem, &AttribsFactories::_create1BoolVertexAttribsBuffer );
	ExpectRegistered< int >( l_renderSystem, &AttribsFactories::_create2IntVertexAttribsBuffer );
	ExpectRegistered< unsigned int >( l_renderSystem, &AttribsFactories::_create3UIntVertexAttribsBuffer );
	ExpectRegistered< float >( l_renderSystem, &AttribsFactories::_create4FloatVertexAttribsBuffer );
	ExpectRegistered< double >( l_renderSystem, &AttribsFactories::_create1DoubleVertexAttribsBuffer );
	ExpectRegistered< double >( l_renderSystem, &AttribsFactories::_create4DoubleVertexAttribsBuffer );
	// Buffers are counted per element type: the one-double and the four-double buffer make 2, and
	// the bool, int, unsigned and float ones do not count. Both are still there after the helper
	// dropped its own pointers.
	EXPECT_EQ( 2u, Trivet3D::BufferManager::GetBufferCount< double >() );
}

TEST( RenderSystem, CreatedProgramsReachTheShaderManager )
{
	TrivetTest::RecordingRoot l_recording;
	// Tells the recording back-end to give real program objects; the test of the helpers above
	// runs without this and gets null.
	l_recording.Log().SetShaderPrograms( true );
	// The shader manager belongs to the scene manager's material manager, so this is the same one
	// that the creation helpers have to reach.
	Trivet3D::ShaderManager * l_pShaders = l_recording.GetRoot().GetSceneManager()->GetMaterialManager()->GetShaderManager();
	ASSERT_NE( nullptr, l_pShaders );

	std::shared_ptr< Trivet3D::GlslShaderProgram > l_pGlsl = RenderSystem::CreateGlslShaderProgram( "", "", "" );
	std::shared_ptr< Trivet3D::HlslShaderProgram > l_pHlsl = RenderSystem::CreateHlslShaderProgram( "", "", "" );
	std::shared_ptr< Trivet3D::CgShaderProgram > l_pCg = RenderSystem::CreateCgShaderProgram( "", "", "" );
	ASSERT_NE( nullptr, l_pGlsl );
	ASSERT_NE( nullptr, l_pHlsl );
	ASSERT_NE( nullptr, l_pCg );

	// Each program is registered once, in the list of its own language.
	EXPECT_EQ( Trivet3D::ShaderManager::GlslShaderProgramPtrArray{ l_pGlsl }, l_pShaders->GetGlslPrograms() );
	// Comparing with a one-element list catches both a program registered twice and one that went
	// into another language's list.
	EXPECT_EQ( Trivet3D::ShaderManager::HlslShaderProgramPtrArray{ l_pHlsl }, l_pShaders->GetHlslPrograms() );
	EXPECT_EQ( Trivet3D::ShaderManager::CgShaderProgramPtrArray{ l_pCg }, l_pShaders->GetCgPrograms() );

	// A back-end that gives no program registers nothing.
	l_recording.Log().SetShaderPrograms( false );
	EXPECT_EQ( nullptr, RenderSystem::CreateGlslShaderProgram( "", "", "" ) );
	// The list still holds the earlier program alone; a null pointer added to it would make the
	// size 2.
	EXPECT_EQ( 1u, l_pShaders->GetGlslPrograms().size() );
}

TEST( RenderSystem, TransformationAndOverlayHelpersKeepTheStacksBalanced )
{
	using Trivet3D::Pipeline;
	TrivetTest::RecordingRoot l_recording;
	RenderSystem & l_renderSystem = l_recording.GetRenderSystem();
	// There is no fixture here, so the test sets the flag itself. With it off the stack operations
	// would refuse and the checks below would see no change.
	TrivetTest::ShaderFlag::Set( true );
	// Brings the stacks back to one matrix each, on which the sizes checked below rest, whatever
	// creating the recording root pushed.
	TrivetTest::PipelineCases::ResetSoftware();
	// Returns a copy, so a result kept in a variable stays valid when the top changes later.
	auto l_floats = []( Pipeline::eMATRIX_MODE p_eMode )
	{
		float const * l_pMatrix = Pipeline::GetMatrix( p_eMode ).const_ptr();
		return std::vector< float >( l_pMatrix, l_pMatrix + 16 );
	};
	auto l_near = []( std::vector< float > const & p_actual, glm::mat4 const & p_expected )
	{
		float const * l_pExpected = glm::value_ptr( p_expected );

		for ( std::size_t i = 0; i < 16; ++i )
		{
			// The difference is absolute, which suits the small values compared here; large matrix
			// entries would need a limit that grows with them.
			if ( std::abs( p_actual[i] - l_pExpected[i] ) > 1e-5f )
			{
				return false;
			}
		}

		return true;
	};

	// Position then orientation, on top of what the model-view matrix held, as glTranslatef then glMultMatrixf.
	Pipeline::Translate( Pipeline::Point3( 1.0f, 2.0f, 3.0f ) );
	glm::mat4 const l_view = glm::translate( glm::mat4( 1.0f ), glm::vec3( 1.0f, 2.0f, 3.0f ) );
	glm::mat4 const l_orientation = glm::rotate( glm::mat4( 1.0f ), 0.7f, glm::normalize( glm::vec3( 1.0f, -2.0f, 0.5f ) ) );
	Pipeline::matrix_type l_mtxOrientation;
	// Copies the floats as they lie, with no transpose, since both matrix types store column by
	// column.
	std::copy_n( glm::value_ptr( l_orientation ), 16, l_mtxOrientation.ptr() );
	// The order is view, then position, then orientation. Swapping the last two would turn the
	// position as well and give another translation.
	glm::mat4 const l_expected = glm::translate( l_view, glm::vec3( -4.0f, 0.5f, 2.0f ) ) * l_orientation;

	l_renderSystem.ApplyTransformations( Pipeline::Point3( -4.0f, 0.5f, 2.0f ), l_mtxOrientation );
	// Size 2 shows that the helper pushed first, so the view matrix lies untouched below the
	// product.
	EXPECT_EQ( 2u, Pipeline::GetStackSize( Pipeline::eModelView ) );
	EXPECT_TRUE( l_near( l_floats( Pipeline::eModelView ), l_expected ) );
	l_renderSystem.RemoveTransformations();
	EXPECT_EQ( 1u, Pipeline::GetStackSize( Pipeline::eModelView ) );
	// Removing is a plain pop and needs no inverse matrix, but it must be called once for each
	// ApplyTransformations().
	EXPECT_TRUE( l_near( l_floats( Pipeline::eModelView ), l_view ) );

	// The same checks for the overload that takes 16 floats; both must give the same matrix.
	l_renderSystem.ApplyTransformations( Pipeline::Point3( -4.0f, 0.5f, 2.0f ), glm::value_ptr( l_orientation ) );
	EXPECT_TRUE( l_near( l_floats( Pipeline::eModelView ), l_expected ) );
	l_renderSystem.RemoveTransformations();
	EXPECT_TRUE( l_near( l_floats( Pipeline::eModelView ), l_view ) );

	// The overlays draw in the unit square; the projection is given back and model-view made current,
	// whatever mode was current before.
	Pipeline::MatrixMode( Pipeline::eProjection );
	Pipeline::Perspective( 60.0f, 1.5f, 0.5f, 100.0f );
	// A perspective unlike the overlay's own projection, kept so that the loop can tell whether it
	// comes back.
	std::vector< float > const l_projection = l_floats( Pipeline::eProjection );

	// Starts from the projection mode, from model-view and from a texture mode, so neither helper
	// can rely on the mode it finds.
	for ( Pipeline::eMATRIX_MODE l_eMode : { Pipeline::eProjection, Pipeline::eModelView, Pipeline::eTexture1 } )
	{
		SCOPED_TRACE( int( l_eMode ) );
		Pipeline::MatrixMode( l_eMode );
		l_renderSystem.BeginOverlaysRendering();
		// Begin leaves projection current, with its own matrix pushed on top. A caller that wants
		// to move overlay elements must select model-view first.
		EXPECT_EQ( Pipeline::eProjection, Pipeline::GetCurrentMode() );
		EXPECT_EQ( 2u, Pipeline::GetStackSize( Pipeline::eProjection ) );
		EXPECT_TRUE( l_near( l_floats( Pipeline::eProjection ), glm::ortho( 0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f ) ) );
		l_renderSystem.EndOverlaysRendering();
		EXPECT_EQ( Pipeline::eModelView, Pipeline::GetCurrentMode() );
		EXPECT_EQ( 1u, Pipeline::GetStackSize( Pipeline::eProjection ) );
		// Compared exactly, unlike the others: the old matrix is popped back and not computed
		// again, so each float must be the same.
		EXPECT_EQ( l_projection, l_floats( Pipeline::eProjection ) );
		// The view set up at the start must survive each round, so the overlay helpers may not
		// leave anything on the model-view stack.
		EXPECT_TRUE( l_near( l_floats( Pipeline::eModelView ), l_view ) );
	}

	// Reset first, then switch the flag off, in that order, so that the stacks are clean for the
	// next test while the operations still work.
	TrivetTest::PipelineCases::ResetSoftware();
	TrivetTest::ShaderFlag::Set( false );
}
