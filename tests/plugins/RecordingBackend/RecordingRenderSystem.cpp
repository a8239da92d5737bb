/*
 * Implements the render system as a source of log entries. Renderers, stages and programs are
 * built by helpers that go through AddOrThrow, so a test can make one creation fail, while buffers
 * come from CreateRecordingBuffer. The objects keep writing to the same log, so one sequence
 * covers both their creation and their use. The class's own state is the table of light slots;
 * Initialise works on flags inherited from RenderSystem.
 */
#include "RecordingRenderSystem.h"

#include "RecordingBackend.h"
#include "RecordingBuffer.h"
#include "RecordingCameraRenderer.h"
#include "RecordingCgShaderObject.h"
#include "RecordingLightRenderer.h"
#include "RecordingOverlayRenderer.h"
#include "RecordingPassRenderer.h"
#include "RecordingShaderObject.h"
#include "RecordingShaderProgram.h"
#include "RecordingSubmeshRenderer.h"
#include "RecordingTexEnvRenderer.h"
#include "RecordingTextureRenderer.h"
#include "RecordingWindowRenderer.h"

#include "Trivet3D/material/CgShaderProgram.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/material/HlslShaderProgram.h"

#include "trivetutils/Colour.h"

using namespace Trivet3D;

namespace TrivetTest
{
	namespace
	{
		//! Records the factory call (or throws when a test asked for it) and builds the renderer.
		template< class R, class Base >
		std::shared_ptr< Base > CreateRecorded( char const * p_szKind, SceneManager * p_pSceneManager )
		{
			// This comes first so that a refused call builds nothing. After ThrowOnNext( "Create
			// PassRenderer" ), the line throws std::runtime_error with "Create PassRenderer
			// refused" and adds no entry; the request is then used up, so the next call goes
			// through.
			BackendLog().AddOrThrow( std::string( "Create " ) + p_szKind );
			// The shared_ptr is given an R pointer and remembers that type, so the whole R is
			// destroyed when the last Base pointer goes.
			return std::shared_ptr< Base >( new R( p_pSceneManager ) );
		}

		//! Records the factory call (or throws) and builds the stage object.
		template< class O, class Base >
		std::shared_ptr< Base > CreateStage( char const * p_szKind, eSHADER_PROGRAM_TYPE p_eType )
		{
			BackendLog().AddOrThrow( std::string( "Create " ) + p_szKind );
			return std::shared_ptr< Base >( new O( p_eType ) );
		}

		//! A recording program with the files, or an empty pointer while the log gives no programs.
		template< class Base >
		std::shared_ptr< Base > CreateProgram( char const * p_szKind, Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
		{
			// The call is logged even when the result is then empty, so a "Create
			// GlslShaderProgram" entry does not prove that a program was made.
			BackendLog().AddOrThrow( std::string( "Create " ) + p_szKind );
			std::shared_ptr< Base > l_pReturn;

			// Read at each call, so a change of the setting affects later calls only; programs
			// already given stay as they are.
			if ( BackendLog().GivesShaderPrograms() )
			{
				l_pReturn.reset( new RecordingShaderProgram< Base >( p_strVertexFile, p_strFragmentFile, p_strGeometryFile ) );
			}

			return l_pReturn;
		}
	}

	// The empty braces clear the table, so all eight light slots start free.
	RecordingRenderSystem::RecordingRenderSystem( SceneManager * p_pSceneManager )
		: RenderSystem( p_pSceneManager )
		, m_arrayLightSlots{}
	{
		BackendLog().Add( "RenderSystem::RenderSystem" );
	}

	RecordingRenderSystem::~RecordingRenderSystem()
	{
		BackendLog().Add( "RenderSystem::~RenderSystem" );
	}

	void RecordingRenderSystem::Initialise()
	{
		// A repeated call returns before logging, so the entry appears only when the flags are
		// really set.
		if ( sm_initialised )
		{
			return;
		}

		BackendLog().Add( "RenderSystem::Initialise" );
		// Fixed capabilities, whatever the hardware: geometry shaders are reported as off,
		// although the geometry stage factories below still build an object when called.
		sm_useMultiTexturing = true;
		sm_useShaders = true;
		sm_forceShaders = false;
		sm_useGeometryShaders = false;
		sm_initialised = true;
	}

	void RecordingRenderSystem::Delete()
	{
		BackendLog().Add( "RenderSystem::Delete" );
	}

	void RecordingRenderSystem::RenderAmbientLight( Trivet::Math::Colour const & p_clColour )
	{
		// The four components are written in index order: 1, 0.5, 0, 1 gives
		// "RenderSystem::RenderAmbientLight 1 0.5 0 1".
		BackendLog().Add( "RenderSystem::RenderAmbientLight " + LogNumber( p_clColour[0] ) + " " + LogNumber( p_clColour[1] ) + " " + LogNumber( p_clColour[2] ) + " " + LogNumber( p_clColour[3] ) );
	}

	int RecordingRenderSystem::LockLight()
	{
		int l_iReturn = -1;

		// The second condition ends the search at the first free slot, so the lowest index is
		// given. With slots 0 and 1 taken the result is 2; once 0 is unlocked, the next call gives
		// 0. With all eight taken it stays -1, which is logged too.
		for ( int l_i = 0; l_i < 8 && l_iReturn == -1; ++l_i )
		{
			if ( !m_arrayLightSlots[l_i] )
			{
				m_arrayLightSlots[l_i] = true;
				l_iReturn = l_i;
			}
		}

		BackendLog().Add( "RenderSystem::LockLight " + std::to_string( l_iReturn ) );
		return l_iReturn;
	}

	void RecordingRenderSystem::UnlockLight( int p_iIndex )
	{
		BackendLog().Add( "RenderSystem::UnlockLight " + std::to_string( p_iIndex ) );

		// The call is already logged at this point, so an index such as the -1 of a failed
		// LockLight shows in the log but does not touch the table. Unlocking a free slot changes
		// nothing.
		if ( p_iIndex >= 0 && p_iIndex < 8 )
		{
			m_arrayLightSlots[p_iIndex] = false;
		}
	}

	void RecordingRenderSystem::DrawIndexedPrimitives( ePRIMITIVE_TYPE p_eType, unsigned int p_uiMinIndex, unsigned int p_uiVertexCount, unsigned int p_uiStartIndex, unsigned int p_uiPrimitiveCount )
	{
		// The numbers follow the parameter order, with the type as its integer value: 4, 0, 24, 0,
		// 12 gives "RenderSystem::DrawIndexedPrimitives 4 0 24 0 12".
		BackendLog().Add( "RenderSystem::DrawIndexedPrimitives " + std::to_string( int( p_eType ) ) + " " + std::to_string( p_uiMinIndex ) + " " + std::to_string( p_uiVertexCount )
			+ " " + std::to_string( p_uiStartIndex ) + " " + std::to_string( p_uiPrimitiveCount ) );
	}

	void RecordingRenderSystem::SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )
	{
		// The entry tells null from non-null but not one program from another. Count compares
		// whole entries, so counting the plain text leaves out the null calls.
		BackendLog().Add( p_pProgram ? "RenderSystem::SetCurrentShaderProgram" : "RenderSystem::SetCurrentShaderProgram null" );
		// Unlike the other overrides here, this one also runs the engine's version, after the
		// entry is added.
		RenderSystem::SetCurrentShaderProgram( p_pProgram );
	}

	// ThrowOnNext must be given this text with "Create " in front, as in "Create
	// GlslVertexShader". The stage type passed on also selects which compile result the object
	// reads from the log.
	std::shared_ptr< GlslShaderObject > RecordingRenderSystem::_createGlslVertexShader() { return CreateStage< RecordingShaderObject< GlslShaderObject >, GlslShaderObject >( "GlslVertexShader", eVertexShader ); }
	std::shared_ptr< GlslShaderObject > RecordingRenderSystem::_createGlslFragmentShader() { return CreateStage< RecordingShaderObject< GlslShaderObject >, GlslShaderObject >( "GlslFragmentShader", eFragmentShader ); }
	std::shared_ptr< GlslShaderObject > RecordingRenderSystem::_createGlslGeometryShader() { return CreateStage< RecordingShaderObject< GlslShaderObject >, GlslShaderObject >( "GlslGeometryShader", eGeometryShader ); }
	std::shared_ptr< HlslShaderObject > RecordingRenderSystem::_createHlslVertexShader() { return CreateStage< RecordingShaderObject< HlslShaderObject >, HlslShaderObject >( "HlslVertexShader", eVertexShader ); }
	std::shared_ptr< HlslShaderObject > RecordingRenderSystem::_createHlslFragmentShader() { return CreateStage< RecordingShaderObject< HlslShaderObject >, HlslShaderObject >( "HlslFragmentShader", eFragmentShader ); }
	std::shared_ptr< HlslShaderObject > RecordingRenderSystem::_createHlslGeometryShader() { return CreateStage< RecordingShaderObject< HlslShaderObject >, HlslShaderObject >( "HlslGeometryShader", eGeometryShader ); }
	// Cg stages have a class of their own because their successful compile must also set a program
	// handle.
	std::shared_ptr< CgShaderObject > RecordingRenderSystem::_createCgVertexShader() { return CreateStage< RecordingCgShaderObject, CgShaderObject >( "CgVertexShader", eVertexShader ); }
	std::shared_ptr< CgShaderObject > RecordingRenderSystem::_createCgFragmentShader() { return CreateStage< RecordingCgShaderObject, CgShaderObject >( "CgFragmentShader", eFragmentShader ); }
	std::shared_ptr< CgShaderObject > RecordingRenderSystem::_createCgGeometryShader() { return CreateStage< RecordingCgShaderObject, CgShaderObject >( "CgGeometryShader", eGeometryShader ); }

	// Empty until SetShaderPrograms( true ), as are the HLSL and Cg versions below.
	std::shared_ptr< GlslShaderProgram > RecordingRenderSystem::_createGlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
	{
		return CreateProgram< GlslShaderProgram >( "GlslShaderProgram", p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< HlslShaderProgram > RecordingRenderSystem::_createHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
	{
		return CreateProgram< HlslShaderProgram >( "HlslShaderProgram", p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< CgShaderProgram > RecordingRenderSystem::_createCgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
	{
		return CreateProgram< CgShaderProgram >( "CgShaderProgram", p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< SubmeshRenderer > RecordingRenderSystem::_createSubmeshRenderer() { return CreateRecorded< RecordingSubmeshRenderer, SubmeshRenderer >( "SubmeshRenderer", m_pSceneManager ); }
	// The logged kind is the engine's class name, not the shorter form in the method's name, so a
	// test must refuse "Create TextureEnvironmentRenderer".
	std::shared_ptr< TextureEnvironmentRenderer > RecordingRenderSystem::_createTexEnvRenderer() { return CreateRecorded< RecordingTexEnvRenderer, TextureEnvironmentRenderer >( "TextureEnvironmentRenderer", m_pSceneManager ); }
	std::shared_ptr< TextureRenderer > RecordingRenderSystem::_createTextureRenderer() { return CreateRecorded< RecordingTextureRenderer, TextureRenderer >( "TextureRenderer", m_pSceneManager ); }
	std::shared_ptr< PassRenderer > RecordingRenderSystem::_createPassRenderer() { return CreateRecorded< RecordingPassRenderer, PassRenderer >( "PassRenderer", m_pSceneManager ); }
	std::shared_ptr< CameraRenderer > RecordingRenderSystem::_createCameraRenderer() { return CreateRecorded< RecordingCameraRenderer, CameraRenderer >( "CameraRenderer", m_pSceneManager ); }
	std::shared_ptr< LightRenderer > RecordingRenderSystem::_createLightRenderer() { return CreateRecorded< RecordingLightRenderer, LightRenderer >( "LightRenderer", m_pSceneManager ); }
	std::shared_ptr< WindowRenderer > RecordingRenderSystem::_createWindowRenderer() { return CreateRecorded< RecordingWindowRenderer, WindowRenderer >( "WindowRenderer", m_pSceneManager ); }
	std::shared_ptr< OverlayRenderer > RecordingRenderSystem::_createOverlayRenderer() { return CreateRecorded< RecordingOverlayRenderer, OverlayRenderer >( "OverlayRenderer", m_pSceneManager ); }

	// Buffers are logged through Add, so ThrowOnNext has no effect on them: a request for "Create
	// IndexBuffer" stays pending until Clear or another request replaces it. Their way to fail is
	// an empty pointer, when the buffer manager refuses the registration.
	std::shared_ptr< IndexBuffer > RecordingRenderSystem::_createIndexBuffer() { return CreateRecordingBuffer< IndexBuffer >(); }
	// The element declarations and their count go to the VertexBuffer constructor and are not
	// logged.
	std::shared_ptr< VertexBuffer > RecordingRenderSystem::_createVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount ) { return CreateRecordingBuffer< VertexBuffer >( p_pElements, p_uiCount ); }
	std::shared_ptr< TextureBufferObject > RecordingRenderSystem::_createTextureBuffer() { return CreateRecordingBuffer< TextureBufferObject >(); }
}
