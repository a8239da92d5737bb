/*
 * Owns the Direct3D 9 object and device, and supplies the engine with the Direct3D versions of its
 * shaders, programs, renderers and buffers. Initialise makes the object, and InitialiseDevice,
 * which needs it, then makes the device from a window's parameters. Other classes reach both
 * through static accessors that look up the render system singleton and give null without one.
 * Light indices are lent out from a set of free ones. Delete takes everything down in order of
 * dependency and clears the static flags, so that another render system can start afresh.
 */
#include "D3d9Backend/D3d9Backend.h"

#include "D3d9Backend/CgDx9FragmentShader.h"
#include "D3d9Backend/CgDx9GeometryShader.h"
#include "D3d9Backend/CgDx9ShaderProgram.h"
#include "D3d9Backend/CgDx9VertexShader.h"
#include "D3d9Backend/Dx9CameraRenderer.h"
#include "D3d9Backend/Dx9Context.h"
#include "D3d9Backend/Dx9Enum.h"
#include "D3d9Backend/Dx9IndexBuffer.h"
#include "D3d9Backend/Dx9LightRenderer.h"
#include "D3d9Backend/Dx9OverlayRenderer.h"
#include "D3d9Backend/Dx9PassRenderer.h"
#include "D3d9Backend/Dx9ShaderObject.h"
#include "D3d9Backend/Dx9ShaderProgram.h"
#include "D3d9Backend/Dx9SubmeshRenderer.h"
#include "D3d9Backend/Dx9TextureEnvironmentRenderer.h"
#include "D3d9Backend/Dx9TextureRenderer.h"
#include "D3d9Backend/Dx9VertexBuffer.h"
#include "D3d9Backend/Dx9WindowRenderer.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/material/GlslShaderObject.h"
#include "Trivet3D/material/GlslShaderProgram.h"
#include "Trivet3D/render_system/BufferManager.h"
#include "Trivet3D/render_system/LightRenderer.h"
#include "Trivet3D/render_system/TextureBufferObject.h"

#include "CgRuntime/CgD3D9.h"

#include "trivetutils/Colour.h"
#include "trivetutils/Exception.h"

#include <string>

namespace Trivet3D
{
	D3d9Backend::D3d9Backend( SceneManager * p_pSceneManager )
		: RenderSystem( p_pSceneManager )
		, m_pD3d( nullptr )
		, m_pDevice( nullptr )
	{
		Logger::LogMessage( "D3d9Backend :: D3d9Backend" );
		// Indices 0 to 7 all start out free; LockLight takes from this set and UnlockLight gives
		// back to it.
		for ( int l_i = 0; l_i < 8; ++l_i )
		{
			m_setFreeLights.insert( l_i );
		}
	}

	D3d9Backend::~D3d9Backend()
	{
		// After an explicit Delete this second run finds null pointers and empty containers, so
		// nothing is released twice. Virtual calls made from a destructor stay in this class: a
		// derived override of Cleanup is not reached from here.
		Delete();
	}

	D3d9Backend * D3d9Backend::GetSingletonPtr()
	{
		// The cast gives null when there is no render system or when it is another back-end's,
		// which is why GetD3dObject and GetDevice test the result before reading a member.
		return dynamic_cast< D3d9Backend * >( RenderSystem::GetSingletonPtr() );
	}

	IDirect3D9 * D3d9Backend::GetD3dObject()
	{
		D3d9Backend * l_pThis = GetSingletonPtr();
		return l_pThis ? l_pThis->m_pD3d : nullptr;
	}

	IDirect3DDevice9 * D3d9Backend::GetDevice()
	{
		D3d9Backend * l_pThis = GetSingletonPtr();
		return l_pThis ? l_pThis->m_pDevice : nullptr;
	}

	Dx9Context * D3d9Backend::GetMainContext()const
	{
		// The cast is unchecked: it relies on the main context being a Dx9Context, as those that
		// Dx9Context registers are.
		return static_cast< Dx9Context * >( m_pMainContext );
	}

	Dx9Context * D3d9Backend::GetCurrentContext()const
	{
		return static_cast< Dx9Context * >( m_pCurrentContext );
	}

	Dx9ShaderProgram * D3d9Backend::GetCurrentShaderProgram()const
	{
		// Null when no program is current or when the current one is of another type, so callers
		// must test it.
		return dynamic_cast< Dx9ShaderProgram * >( m_pCurrentProgram );
	}

	void D3d9Backend::Initialise()
	{
		Logger::LogMessage( "D3d9Backend :: Initialise" );
		if ( sm_initialised )
		{
			return;
		}
		Logger::LogMessage( std::string( 120, '*' ) );
		Logger::LogMessage( "Initialising Direct3D" );
		m_pD3d = Direct3DCreate9( D3D_SDK_VERSION );
		// sm_initialised is still false when this throws, so a later call tries again.
		if ( !m_pD3d )
		{
			throw Trivet::Utils::Exception( "Can't create D3D9 object", __FILE__, "Trivet3D::D3d9Backend::Initialise", __LINE__ );
		}
		sm_useMultiTexturing = true;
		Logger::LogMessage( "Direct3D Initialisation Ended" );
		Logger::LogMessage( std::string( 120, '*' ) );
		sm_initialised = true;
		Dx9Pipeline::InitFunctions();
	}

	void D3d9Backend::InitialiseDevice( HWND p_hWindow, D3DPRESENT_PARAMETERS * p_pParameters )
	{
		// Later windows share the first device and only add swap chains to it. After a failed
		// creation m_pDevice is null, so the next window's call makes another attempt.
		if ( m_pDevice || !m_pD3d )
		{
			return;
		}
		if ( FAILED( m_pD3d->CreateDevice( D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, p_hWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING, p_pParameters, &m_pDevice ) ) || !m_pDevice )
		{
			m_pDevice = nullptr;
			Logger::LogError( "Dx9Context ::_createDxContext  - CreateDevice" );
		}
		else
		{
			// Starting states of the fixed-function pipeline. The depth test relies on the depth
			// buffer requested in the presentation parameters, and the masks of 255 open all eight
			// stencil bits.
			m_pDevice->SetRenderState( D3DRS_DITHERENABLE, TRUE );
			m_pDevice->SetRenderState( D3DRS_LIGHTING, TRUE );
			m_pDevice->SetRenderState( D3DRS_SPECULARENABLE, TRUE );
			m_pDevice->SetRenderState( D3DRS_ZENABLE, D3DZB_TRUE );
			m_pDevice->SetRenderState( D3DRS_FOGENABLE, FALSE );
			m_pDevice->SetRenderState( D3DRS_STENCILMASK, 255 );
			m_pDevice->SetRenderState( D3DRS_STENCILWRITEMASK, 255 );
			m_pDevice->SetRenderState( D3DRS_ALPHABLENDENABLE, TRUE );
			// Cg programs are loaded on the render system's device.
			cgD3D9SetDevice( m_pDevice );
		}
		sm_useShaders = true;
	}

	void D3d9Backend::RenderAmbientLight( Trivet::Math::Colour const & p_clColour )
	{
		// HLSL and Cg programs take it from the light table when they begin; the fixed-function state is
		// set whatever program is current, for the passes drawn without one.
		m_lightTable.SetAmbient( p_clColour.GetCoords() );
		if ( m_pDevice )
		{
			float const * l_pValues = p_clColour.GetCoords();
			auto l_byte = []( float p_fValue )
			{
				// Scales 0.0 to 1.0 onto 0 to 255 and truncates: 0.5 gives 127.5, kept as 127.
				return DWORD( int( p_fValue * 255.0f ) ) & 0xFF;
			};
			// The state wants alpha in the top byte, then red, green and blue, whereas the
			// coordinates hold red first and alpha last: ( 1, 0.5, 0, 1 ) becomes 0xFFFF7F00.
			m_pDevice->SetRenderState( D3DRS_AMBIENT, ( l_byte( l_pValues[3] ) << 24 ) | ( l_byte( l_pValues[0] ) << 16 ) | ( l_byte( l_pValues[1] ) << 8 ) | l_byte( l_pValues[2] ) );
		}
	}

	int D3d9Backend::LockLight()
	{
		if ( m_setFreeLights.empty() )
		{
			// Every index is lent out; the caller must check for -1 before using the result.
			return -1;
		}
		// The set is sorted, so the lowest free index goes first: with 0, 1 and 2 lent and 1 given
		// back, the next call returns 1.
		int l_iIndex = *m_setFreeLights.begin();
		m_setFreeLights.erase( m_setFreeLights.begin() );
		return l_iIndex;
	}

	void D3d9Backend::UnlockLight( int p_iIndex )
	{
		// Skips the -1 of a failed LockLight, so a caller can hand back whatever it was given.
		// Returning an index twice changes nothing, because the set holds it once.
		if ( p_iIndex >= 0 )
		{
			m_setFreeLights.insert( p_iIndex );
		}
	}

	void D3d9Backend::DrawIndexedPrimitives( ePRIMITIVE_TYPE p_eType, unsigned int p_uiMinIndex, unsigned int p_uiVertexCount, unsigned int p_uiStartIndex, unsigned int p_uiPrimitiveCount )
	{
		// The last argument counts primitives, not indices: a triangle list of 12 indices passes
		// 4. The base vertex is 0, so index values address the vertex buffer directly.
		if ( m_pDevice && p_uiPrimitiveCount )
		{
			m_pDevice->DrawIndexedPrimitive( Dx9Enum::GetPrimitiveType( p_eType ), 0, p_uiMinIndex, p_uiVertexCount, p_uiStartIndex, p_uiPrimitiveCount );
		}
	}

	void D3d9Backend::SetCurrentShaderProgram( ShaderProgramBase * p_pProgram )
	{
		// Selecting the current program again costs nothing: the light renderers and the pipeline
		// are left as they are.
		if ( p_pProgram == m_pCurrentProgram )
		{
			return;
		}
		RenderSystem::SetCurrentShaderProgram( p_pProgram );
		// Runs after the base class has made the switch, so the renderers and the pipeline
		// functions are set up again with the new program in place.
		for ( auto const & l_pRenderer : GetRenderers< LightRenderer >() )
		{
			l_pRenderer->Initialise();
		}
		Dx9Pipeline::InitFunctions();
	}

	void D3d9Backend::Cleanup()
	{
		m_arraySubmeshRenderers.clear();
		m_arrayTexEnvRenderers.clear();
		m_arrayTextureRenderers.clear();
		m_arrayPassRenderers.clear();
		m_arrayLightRenderers.clear();
		m_arrayWindowRenderers.clear();
		m_arrayCameraRenderers.clear();
	}

	void D3d9Backend::Delete()
	{
		// Renderers go first, then the contexts, the device and last the Direct3D object, so that
		// nothing outlives what it was created from.
		Cleanup();
		m_lightTable.Reset();
		for ( auto & l_entry : m_mapContexts )
		{
			// The render system owns its contexts. Their destructors release swap chains and back
			// buffers, which must happen before the device is released below.
			delete l_entry.second;
		}
		m_mapContexts.clear();
		m_pMainContext = nullptr;
		m_pCurrentContext = nullptr;
		if ( m_pDevice )
		{
			// The Cg runtime keeps one device for the process, so it is detached only if it still
			// holds this one, and before the release that could destroy it.
			if ( cgD3D9GetDevice() == m_pDevice )
			{
				cgD3D9SetDevice( nullptr );
			}
			m_pDevice->Release();
			m_pDevice = nullptr;
		}
		if ( m_pD3d )
		{
			m_pD3d->Release();
			m_pD3d = nullptr;
			// A later render system of the process initialises its own Direct3D object and device.
			sm_initialised = false;
			sm_useShaders = false;
			sm_useMultiTexturing = false;
		}
	}

	std::shared_ptr< GlslShaderObject > D3d9Backend::_createGlslVertexShader()
	{
		// There is no GLSL on Direct3D: the GLSL factories, shaders and program alike, return
		// null, and callers must expect it.
		return nullptr;
	}

	std::shared_ptr< GlslShaderObject > D3d9Backend::_createGlslFragmentShader()
	{
		return nullptr;
	}

	std::shared_ptr< GlslShaderObject > D3d9Backend::_createGlslGeometryShader()
	{
		return nullptr;
	}

	std::shared_ptr< HlslShaderObject > D3d9Backend::_createHlslVertexShader()
	{
		return std::make_shared< Dx9ShaderObject >( eVertexShader );
	}

	std::shared_ptr< HlslShaderObject > D3d9Backend::_createHlslFragmentShader()
	{
		return std::make_shared< Dx9ShaderObject >( eFragmentShader );
	}

	std::shared_ptr< HlslShaderObject > D3d9Backend::_createHlslGeometryShader()
	{
		// Direct3D 9 has only vertex and pixel stages. Asking for this one throws, where the GLSL
		// factories quietly return null.
		throw Trivet::Utils::Exception( "Direct3D 9 doesn't support Geometry shader", __FILE__, "Trivet3D::D3d9Backend::_createHlslGeometryShader", __LINE__ );
	}

	std::shared_ptr< CgShaderObject > D3d9Backend::_createCgVertexShader()
	{
		return std::make_shared< CgDx9VertexShader >();
	}

	std::shared_ptr< CgShaderObject > D3d9Backend::_createCgFragmentShader()
	{
		return std::make_shared< CgDx9FragmentShader >();
	}

	std::shared_ptr< CgShaderObject > D3d9Backend::_createCgGeometryShader()
	{
		return std::make_shared< CgDx9GeometryShader >();
	}

	std::shared_ptr< GlslShaderProgram > D3d9Backend::_createGlslShaderProgram( Trivet::String const &, Trivet::String const &, Trivet::String const & )
	{
		return nullptr;
	}

	std::shared_ptr< HlslShaderProgram > D3d9Backend::_createHlslShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
	{
		return std::make_shared< Dx9ShaderProgram >( p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< CgShaderProgram > D3d9Backend::_createCgShaderProgram( Trivet::String const & p_strVertexFile, Trivet::String const & p_strFragmentFile, Trivet::String const & p_strGeometryFile )
	{
		return std::make_shared< CgDx9ShaderProgram >( p_strVertexFile, p_strFragmentFile, p_strGeometryFile );
	}

	std::shared_ptr< SubmeshRenderer > D3d9Backend::_createSubmeshRenderer()
	{
		return std::make_shared< Dx9SubmeshRenderer >( m_pSceneManager );
	}

	std::shared_ptr< TextureEnvironmentRenderer > D3d9Backend::_createTexEnvRenderer()
	{
		return std::make_shared< Dx9TextureEnvironmentRenderer >( m_pSceneManager );
	}

	std::shared_ptr< TextureRenderer > D3d9Backend::_createTextureRenderer()
	{
		return std::make_shared< Dx9TextureRenderer >( m_pSceneManager );
	}

	std::shared_ptr< PassRenderer > D3d9Backend::_createPassRenderer()
	{
		return std::make_shared< Dx9PassRenderer >( m_pSceneManager );
	}

	std::shared_ptr< CameraRenderer > D3d9Backend::_createCameraRenderer()
	{
		return std::make_shared< Dx9CameraRenderer >( m_pSceneManager );
	}

	std::shared_ptr< LightRenderer > D3d9Backend::_createLightRenderer()
	{
		return std::make_shared< Dx9LightRenderer >( m_pSceneManager );
	}

	std::shared_ptr< WindowRenderer > D3d9Backend::_createWindowRenderer()
	{
		return std::make_shared< Dx9WindowRenderer >( m_pSceneManager );
	}

	std::shared_ptr< OverlayRenderer > D3d9Backend::_createOverlayRenderer()
	{
		return std::make_shared< Dx9OverlayRenderer >( m_pSceneManager );
	}

	std::shared_ptr< IndexBuffer > D3d9Backend::_createIndexBuffer()
	{
		auto l_pBuffer = std::make_shared< Dx9IndexBuffer >();
		// The buffer is handed out only once the manager has accepted it; otherwise the caller
		// gets null and the local reference is dropped.
		return BufferManager::AddBuffer( l_pBuffer ) ? l_pBuffer : nullptr;
	}

	std::shared_ptr< VertexBuffer > D3d9Backend::_createVertexBuffer( BufferElementDeclaration const * p_pElements, uint32_t p_uiCount )
	{
		auto l_pBuffer = std::make_shared< Dx9VertexBuffer >( p_pElements, p_uiCount );
		// Follows the same rule as the index buffer: null when the manager refuses it.
		return BufferManager::AddBuffer( l_pBuffer ) ? l_pBuffer : nullptr;
	}

	std::shared_ptr< TextureBufferObject > D3d9Backend::_createTextureBuffer()
	{
		return nullptr;
	}
}
