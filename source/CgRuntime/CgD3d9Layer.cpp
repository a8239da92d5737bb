/*
 * Compiles Direct3D 9 profile programs, describes their constants to the runtime and manages their
 * device shaders. The layer is a single object that registers itself at load time and remembers
 * the device and the programs loaded on it. A compiled program keeps its code and constant table
 * for life, while its shader comes and goes with Load and Unload. That split lets a program be
 * loaded again after the device changes, without compiling it anew.
 */
#include "CgRuntime/CgD3d9Layer.h"

#include "CgRuntime/CgD3D9.h"

#include "Trivet3D/main/Logger.h"

#include <algorithm>

namespace Trivet
{
	namespace Cg
	{
		namespace
		{
			//! The layer joins the runtime when this library is loaded.
			struct Registration
			{
				Registration()
				{
					// Runs during static initialisation; Get builds the layer on first use, so it
					// exists whenever this happens.
					CgProfileLayer::Register( &CgD3d9Layer::Get() );
				}
			};

			Registration const s_registration;

			void Release( IUnknown * p_pObject )
			{
				if ( p_pObject )
				{
					p_pObject->Release();
				}
			}
		}

		CgD3d9Layer & CgD3d9Layer::Get()
		{
			static CgD3d9Layer s_layer;
			return s_layer;
		}

		int CgD3d9Layer::StageIndex( CGprofile p_eProfile )
		{
			if ( p_eProfile == CG_PROFILE_VS_2_0 || p_eProfile == CG_PROFILE_VS_3_0 )
			{
				return 0;
			}

			if ( p_eProfile == CG_PROFILE_PS_2_0 || p_eProfile == CG_PROFILE_PS_3_0 )
			{
				return 1;
			}

			return -1;
		}

		CgD3d9Program * CgD3d9Layer::Find( CGprogram p_program )
		{
			// The cast also yields null for a live program that has no layer side or belongs to
			// another layer.
			return CgRegistry::Get().IsProgram( p_program ) ? dynamic_cast< CgD3d9Program * >( p_program->m_pLayer.get() ) : nullptr;
		}

		bool CgD3d9Layer::Accepts( CGprofile p_eProfile )const
		{
			return StageIndex( p_eProfile ) >= 0;
		}

		std::unique_ptr< CgLayerProgram > CgD3d9Layer::Compile( std::string const & p_strSource, CGprofile p_eProfile, std::string const & p_strEntry
			, std::vector< Trivet::Shader::UniformInfo > & p_arrayUniforms, std::string & p_strError )
		{
			int l_iStage = StageIndex( p_eProfile );
			ID3DXBuffer * l_pCode = nullptr;
			ID3DXBuffer * l_pErrors = nullptr;
			ID3DXConstantTable * l_pTable = nullptr;
			// Only the stage picks the target, so a CG_PROFILE_VS_2_0 program is compiled as
			// vs_3_0 as well.
			HRESULT l_hr = Trivet::D3d9::CompileCgShader( p_strSource.c_str(), p_strEntry.c_str(), l_iStage == 0 ? "vs_3_0" : "ps_3_0", &l_pCode, &l_pErrors, &l_pTable );

			if ( FAILED( l_hr ) || !l_pCode || !l_pTable )
			{
				// The text is copied into the string before its buffer is released on the next
				// line.
				p_strError = l_pErrors ? static_cast< char const * >( l_pErrors->GetBufferPointer() ) : "the Direct3D 9 compiler made no shader";
				Release( l_pErrors );
				Release( l_pCode );
				Release( l_pTable );
				return nullptr;
			}

			Release( l_pErrors );
			D3DXCONSTANTTABLE_DESC l_table{};
			l_pTable->GetDesc( &l_table );
			p_arrayUniforms.clear();

			for ( UINT i = 0; i < l_table.Constants; ++i )
			{
				D3DXCONSTANT_DESC l_desc{};
				UINT l_uiCount = 1;
				D3DXHANDLE l_hConstant = l_pTable->GetConstant( nullptr, i );

				if ( !l_hConstant || FAILED( l_pTable->GetConstantDesc( l_hConstant, &l_desc, &l_uiCount ) ) )
				{
					continue;
				}

				Trivet::Shader::UniformInfo l_info;
				l_info.m_strName = l_desc.Name;
				// Name and location are the same, because Upload addresses a constant by its name.
				l_info.m_strLocation = l_desc.Name;
				l_info.m_eType = l_desc.Class == D3DXPC_OBJECT ? Trivet::Shader::eBASE_TYPE::eSAMPLER
					: l_desc.Type == D3DXPT_INT ? Trivet::Shader::eBASE_TYPE::eINT
					: l_desc.Type == D3DXPT_BOOL ? Trivet::Shader::eBASE_TYPE::eUINT
					: Trivet::Shader::eBASE_TYPE::eFLOAT;
				// At least one row and one column, so a constant reported with zero of either
				// still has a size.
				l_info.m_uiRows = std::max( 1u, l_desc.Rows );
				l_info.m_uiColumns = std::max( 1u, l_desc.Columns );
				// Zero marks a plain value: Elements of 1 gives 0, while Elements of 8 gives 8.
				l_info.m_uiArraySize = l_desc.Elements > 1 ? l_desc.Elements : 0u;
				l_info.m_bRowMajor = l_desc.Class == D3DXPC_MATRIX_ROWS;
				// Only samplers have a unit, the register they were assigned; other constants get
				// -1.
				l_info.m_iUnit = l_desc.RegisterSet == D3DXRS_SAMPLER ? int( l_desc.RegisterIndex ) : -1;
				p_arrayUniforms.push_back( l_info );
			}

			// The code buffer and table are not released here: the program takes over both
			// references and drops them in its destructor.
			return std::make_unique< CgD3d9Program >( l_iStage, l_pCode, l_pTable );
		}

		void CgD3d9Layer::SetDevice( IDirect3DDevice9 * p_pDevice )
		{
			if ( p_pDevice == m_pDevice )
			{
				return;
			}

			// Shaders belong to the device they were made on.
			while ( !m_setLoaded.empty() )
			{
				( *m_setLoaded.begin() )->Unload();
			}

			// The loop above ends because Unload takes the program out of the set through
			// RemoveLoaded. The old device stays current until the set is empty.
			m_pDevice = p_pDevice;
		}

		CgD3d9Program::CgD3d9Program( int p_iStage, ID3DXBuffer * p_pCode, ID3DXConstantTable * p_pTable )
			: m_iStage( p_iStage )
			, m_pCode( p_pCode )
			, m_pTable( p_pTable )
		{
		}

		CgD3d9Program::~CgD3d9Program()
		{
			// Besides the shader, this drops the program from the layer's loaded set, which would
			// otherwise keep a pointer to a destroyed object.
			Unload();
			Release( m_pTable );
			Release( m_pCode );
		}

		void CgD3d9Program::Upload( CGparameter p_parameter )
		{
			// Cleared before the sampler test, so a sampler does not stay marked as changed
			// although no value is sent for it.
			p_parameter->m_bDirty = false;

			if ( p_parameter->m_info.m_eType == Trivet::Shader::eBASE_TYPE::eSAMPLER )
			{
				return;
			}

			// Each element's rows in order: the block's layout, which the device sends at draw.
			std::vector< float > l_values( p_parameter->m_arrayValues.begin(), p_parameter->m_arrayValues.end() );
			m_pTable->SetFloatArray( CgD3d9Layer::Get().GetDevice(), p_parameter->m_info.m_strName.c_str(), l_values.data(), UINT( l_values.size() ) );
		}

		HRESULT CgD3d9Program::Load( IDirect3DDevice9 * p_pDevice )
		{
			if ( !p_pDevice )
			{
				Trivet3D::Logger::LogError( std::string( "cgD3D9LoadProgram - no Direct3D 9 device was set" ), false );
				return D3DERR_INVALIDCALL;
			}

			// Releases the shader of an earlier load, whose pointer would be overwritten below. If
			// creation then fails, the program is left unloaded.
			Unload();
			DWORD const * l_pFunction = static_cast< DWORD const * >( m_pCode->GetBufferPointer() );
			HRESULT l_hr = m_iStage == 0 ? p_pDevice->CreateVertexShader( l_pFunction, &m_pVertexShader ) : p_pDevice->CreatePixelShader( l_pFunction, &m_pPixelShader );

			if ( FAILED( l_hr ) )
			{
				m_pVertexShader = nullptr;
				m_pPixelShader = nullptr;
				Trivet3D::Logger::LogError( std::string( "cgD3D9LoadProgram - the device made no shader" ), false );
				return l_hr;
			}

			// Being in the set is what lets SetDevice unload this program when the device changes.
			CgD3d9Layer::Get().AddLoaded( this );
			return D3D_OK;
		}

		void CgD3d9Program::Unload()
		{
			// Release accepts null and the pointers are reset afterwards, so Unload may be called
			// repeatedly and on programs never loaded.
			Release( m_pVertexShader );
			Release( m_pPixelShader );
			m_pVertexShader = nullptr;
			m_pPixelShader = nullptr;
			CgD3d9Layer::Get().RemoveLoaded( this );
		}

		HRESULT CgD3d9Program::Bind( IDirect3DDevice9 * p_pDevice )
		{
			if ( !p_pDevice || !IsLoaded() )
			{
				return D3DERR_INVALIDCALL;
			}

			// Load creates only the shader of the program's stage, so the pointer that is set also
			// tells which stage to bind.
			return m_pVertexShader ? p_pDevice->SetVertexShader( m_pVertexShader ) : p_pDevice->SetPixelShader( m_pPixelShader );
		}
	}
}
