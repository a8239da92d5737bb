/*
 * Compiles the source of one HLSL stage with D3DX, creates the matching device shader and keeps
 * the constant table that the variables upload through. Compile fills the shader and the table,
 * Bind sets the shader on the device and uploads the variables, and DestroyProgram releases both.
 * A variable added before compilation starts with a null table and receives the new one when
 * Compile succeeds. After a failed compilation, m_bError makes later Compile calls return at once.
 */
#include "D3d9Backend/Dx9ShaderObject.h"

#include "D3d9Backend/D3d9Backend.h"

#include "Trivet3D/main/Logger.h"
#include "Trivet3D/render_system/RenderSystem.h"

#include "D3d9Layer/D3dx9Shader.h"

namespace Trivet3D
{
	Dx9ShaderObject::Dx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: HlslShaderObject( p_eType )
		, m_strEntryPoint( p_eType == eVertexShader ? "mainVS" : "mainPS" )
		, m_pConstants( nullptr )
		, m_pVertexShader( nullptr )
		, m_pPixelShader( nullptr )
	{
	}

	Dx9ShaderObject::~Dx9ShaderObject()
	{
		_release();
	}

	bool Dx9ShaderObject::Compile()
	{
		Trivet::String const & l_strSource = GetSource();
		if ( !RenderSystem::UseShaders() || m_bError || l_strSource.empty() )
		{
			return false;
		}
		m_bCompiled = false;
		// A new compilation replaces the old shader and table: the variables find their constants anew.
		_release();
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		bool l_bVertex = GetShaderType() == eVertexShader;
		// The profile name can come back null, and a string cannot be built from null, hence the
		// empty fallback.
		LPCSTR l_pProfile = l_bVertex ? D3DXGetVertexShaderProfile( l_pDevice ) : D3DXGetPixelShaderProfile( l_pDevice );
		m_strProfile = l_pProfile ? l_pProfile : "";
		ID3DXBuffer * l_pCode = nullptr;
		ID3DXBuffer * l_pErrors = nullptr;
		HRESULT l_hr = D3DXCompileShader( l_strSource.c_str(), UINT( l_strSource.size() ), nullptr, nullptr, m_strEntryPoint.c_str(), m_strProfile.c_str(), 0, &l_pCode, &l_pErrors, &m_pConstants );
		if ( SUCCEEDED( l_hr ) && l_pDevice )
		{
			DWORD const * l_pFunction = static_cast< DWORD const * >( l_pCode->GetBufferPointer() );
			l_hr = l_bVertex ? l_pDevice->CreateVertexShader( l_pFunction, &m_pVertexShader ) : l_pDevice->CreatePixelShader( l_pFunction, &m_pPixelShader );
		}
		else if ( SUCCEEDED( l_hr ) )
		{
			// Compiled code without a device cannot become a shader, so this case joins the
			// failure path below.
			l_hr = D3DERR_INVALIDCALL;
		}
		if ( l_pCode )
		{
			l_pCode->Release();
		}
		if ( FAILED( l_hr ) )
		{
			// The compiler's text is passed as an argument, so a percent sign in it is not read as
			// a format.
			Logger::LogError( "%s", l_pErrors ? static_cast< char const * >( l_pErrors->GetBufferPointer() ) : "Dx9ShaderObject :: Compile - the shader could not be created" );
			if ( l_pErrors )
			{
				l_pErrors->Release();
			}
			// The constant table may already be filled when the shader creation fails, so it has
			// to go as well.
			_release();
			m_bError = true;
			return false;
		}
		if ( l_pErrors )
		{
			l_pErrors->Release();
		}
		m_bCompiled = true;
		for ( auto const & l_entry : m_mapDx9Variables )
		{
			l_entry.second->SetTable( m_pConstants );
		}
		return true;
	}

	bool Dx9ShaderObject::CreateProgram()
	{
		return true;
	}

	void Dx9ShaderObject::DestroyProgram()
	{
		_release();
		// Bind and ApplyVariables do nothing from here until a compilation succeeds again.
		m_bCompiled = false;
	}

	void Dx9ShaderObject::Bind()
	{
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		if ( !m_bCompiled || !l_pDevice )
		{
			return;
		}
		if ( m_pVertexShader )
		{
			l_pDevice->SetVertexShader( m_pVertexShader );
		}
		else if ( m_pPixelShader )
		{
			l_pDevice->SetPixelShader( m_pPixelShader );
		}
		ApplyVariables();
	}

	void Dx9ShaderObject::ApplyVariables()
	{
		if ( !m_bCompiled )
		{
			return;
		}
		for ( auto const & l_entry : m_mapDx9Variables )
		{
			l_entry.second->Apply();
		}
	}

	// A null shader hands the stage back to the device's fixed-function processing.
	void Dx9ShaderObject::Unbind()
	{
		if ( IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice() )
		{
			if ( GetShaderType() == eVertexShader )
			{
				l_pDevice->SetVertexShader( nullptr );
			}
			else
			{
				l_pDevice->SetPixelShader( nullptr );
			}
		}
	}

	Dx9ShaderObject::Dx9FrameVariablePtr Dx9ShaderObject::GetD3dFrameVariable( Trivet::String const & p_strName )const
	{
		auto l_it = m_mapDx9Variables.find( p_strName );
		return l_it == m_mapDx9Variables.end() ? Dx9FrameVariablePtr() : l_it->second;
	}

	void Dx9ShaderObject::AddD3dFrameVariable( Trivet::String const & p_strName, Dx9FrameVariablePtr const & p_pVariable )
	{
		// The first variable of a name wins: emplace refuses a duplicate, and its table is then
		// left alone.
		if ( p_pVariable && m_mapDx9Variables.emplace( p_strName, p_pVariable ).second )
		{
			p_pVariable->SetTable( m_pConstants );
		}
	}

	void Dx9ShaderObject::RetrieveCompilerLog( Trivet::String & p_strLog )const
	{
		if ( !p_strLog.empty() )
		{
			p_strLog.erase( p_strLog.size() - 1 );
		}
	}

	void Dx9ShaderObject::_release()
	{
		// The variables let go of the table before it is released, or they would hold a dangling
		// pointer.
		for ( auto const & l_entry : m_mapDx9Variables )
		{
			l_entry.second->SetTable( nullptr );
		}
		if ( m_pVertexShader )
		{
			m_pVertexShader->Release();
			m_pVertexShader = nullptr;
		}
		if ( m_pPixelShader )
		{
			m_pPixelShader->Release();
			m_pPixelShader = nullptr;
		}
		if ( m_pConstants )
		{
			m_pConstants->Release();
			m_pConstants = nullptr;
		}
	}
}
