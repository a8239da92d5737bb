#include "D3d9Backend/Dx9ShaderObject.h"

#include "D3d9Backend/D3d9Backend.h"

#include "Trivet3D/main/Logger.h"

#include "D3d9Layer/D3dx9Shader.h"

namespace Trivet3D
{
	Dx9ShaderObject::Dx9ShaderObject( eSHADER_PROGRAM_TYPE p_eType )
		: HlslShaderObject( p_eType )
		, m_pConstants( nullptr )
	{
	}

	Dx9ShaderObject::~Dx9ShaderObject()
	{
		DestroyProgram();
	}

	bool Dx9ShaderObject::Compile()
	{
		DestroyProgram();
		IDirect3DDevice9 * l_pDevice = D3d9Backend::GetDevice();
		bool l_bVertex = GetShaderType() == eVertexShader;
		LPCSTR l_pProfile = l_bVertex ? D3DXGetVertexShaderProfile( l_pDevice ) : D3DXGetPixelShaderProfile( l_pDevice );
		ID3DXBuffer * l_pCode = nullptr;
		ID3DXBuffer * l_pErrors = nullptr;
		Trivet::String const & l_strSource = GetSource();
		HRESULT l_hr = D3DXCompileShader( l_strSource.c_str(), UINT( l_strSource.size() ), nullptr, nullptr, l_bVertex ? "mainVS" : "mainPS", l_pProfile ? l_pProfile : "", 0, &l_pCode, &l_pErrors, &m_pConstants );
		if ( l_pCode )
		{
			l_pCode->Release();
		}
		if ( FAILED( l_hr ) )
		{
			Logger::LogError( "Dx9ShaderObject :: Compile - %s", l_pErrors ? static_cast< char const * >( l_pErrors->GetBufferPointer() ) : "D3DXCompileShader failed" );
			if ( l_pErrors )
			{
				l_pErrors->Release();
			}
			m_bError = true;
			m_bCompiled = false;
			return false;
		}
		if ( l_pErrors )
		{
			l_pErrors->Release();
		}
		m_bCompiled = true;
		return true;
	}

	bool Dx9ShaderObject::CreateProgram()
	{
		return true;
	}

	void Dx9ShaderObject::DestroyProgram()
	{
		if ( m_pConstants )
		{
			m_pConstants->Release();
			m_pConstants = nullptr;
		}
		m_bCompiled = false;
	}
}
